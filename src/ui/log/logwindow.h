#pragma once
// The log window: the contacts in a table (newest first, filtered by call), a field edited
// in place and a contact deleted, each written back to the file atomically, and the whole
// log or a range of dates exported as ADIF. The order, the filter and the checks on an
// edit are the core's (log/logview.h); the file is QsoLog's.

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "log/qsolog.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace zorvek {

class Clock;
class Platform;

class TQsoTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `log` is asked each time: the logger may have replaced it (new settings).
    explicit TQsoTableModel(std::function<QsoLog&()> log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit the log cannot take changes nothing and is told through EditRefused.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void SetFilter(const std::string& call);
    // Reads the log's records again (after a contact was logged).
    void Refresh();
    // Deletes the contact shown in `row`; false (and EditRefused) when the file could not
    // be rewritten.
    bool RemoveContact(int row);
    // The record index of a row.
    std::size_t RecordOf(int row) const { return rows_[static_cast<std::size_t>(row)]; }

signals:
    void EditRefused(const QString& why);

private:
    std::function<QsoLog&()> log_;
    std::string filter_;
    std::vector<std::size_t> rows_;
};

class TLogWindow : public QWidget {
    Q_OBJECT
public:
    TLogWindow(Platform& platform, std::function<QsoLog&()> log, const Clock& clock, QWidget* parent);

    TQsoTableModel& Model() { return *model_; }
    // Delete: the selected contact, once the operator agrees.
    void DeleteSelected();
    // Export ADIF...: the whole log, or the contacts from the date in From to that in To
    // (YYYYMMDD, either may be empty), to a file the operator names.
    void Export();

private:
    Platform& platform_;
    const Clock& clock_;
    std::function<QsoLog&()> log_;
    TQsoTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
};

} // namespace zorvek
