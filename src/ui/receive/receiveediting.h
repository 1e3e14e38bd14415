#pragma once
// The receive pane's editing commands: the context menu ReceivePopup, Ctrl+C and Ctrl+X,
// and the double click that takes a callsign into HisCallEdit.

#include <Qt>

class QLineEdit;
class QMenu;
class QString;

namespace zorvek {

class Platform;
class TPaneEdit;

class TReceiveEditing {
public:
    TReceiveEditing(Platform& platform, TPaneEdit* memo);

    void SetHisCallEdit(QLineEdit* edit) { HisCallEdit_ = edit; }

    // Enables the items of the context menu (found by their names HisCallPopup, CutPopup,
    // CopyPopup, PastePopup, DeletePopup, SelectAllPopup): those that act on the selection
    // only when there is one, Paste only when the clipboard holds text, Select All always.
    void ReceivePopupPopup(QMenu* popup);
    void HisCallPopupClick();
    void CutPopupClick();
    void CopyPopupClick();
    void PastePopupClick();
    void DeletePopupClick();
    void SelectAllPopupClick();

    // Ctrl+C copies and Ctrl+X cuts; true when the key was used (the pane must not see it).
    bool ReceiveMemoKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Runs after the pane's own double click (which selected a word): widens the selection
    // to the whole space-delimited word, so DL1ABC/P is taken whole, and puts it in HisCallEdit.
    void ReceiveMemoDblClick();

private:
    QString SelectedText() const;

    Platform& platform_;
    TPaneEdit* memo_;
    QLineEdit* HisCallEdit_ = nullptr;
};

} // namespace zorvek
