/*
 * Shows the contact log in an editable table and lets the operator filter, delete and export. The
 * model keeps no records of its own: rows_ maps each table row to a record index in the log, which
 * is fetched through the log_ function when needed. Refresh rebuilds that map, so it has to run
 * after records are added or removed; SetFilter and RemoveContact do so themselves. Edits go from
 * setData to the log's Replace, and refusals come back through EditRefused, which the window shows
 * in an error box. Export reads the log's records directly and ignores the call filter.
 */
#include "ui/log/logwindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "log/qsoassembler.h"
#include "log/logview.h"
#include "settings/atomicfile.h"
#include "ui/support/binding.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"

namespace zorvek {

namespace {

const QString kCaption = QStringLiteral("QSO Log");

// Accepts an empty text, which leaves that end of the range open, or exactly eight digits:
// 20261218 passes, 2026-12-18 has ten characters and fails.
bool DateOrEmpty(const QString& text)
{
    if (text.isEmpty()) return true;
    if (text.size() != 8) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

TQsoTableModel::TQsoTableModel(std::function<QsoLog&()> log, QObject* parent)
    : QAbstractTableModel(parent), log_(std::move(log))
{
    Refresh();
}

int TQsoTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children under a valid parent; only the root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TQsoTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(LogColumns().size());
}

QVariant TQsoTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const auto& records = log_().Records();
    const std::size_t r = RecordOf(index.row());
    // The log may have been replaced by a shorter one since the last Refresh, so the mapped index
    // is checked against the records of now.
    if (r >= records.size()) return {};
    return FromLatin1(records[r].Value(LogColumns()[static_cast<std::size_t>(index.column())].Field));
}

QVariant TQsoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 by their place in the table, so a contact's number can change with
    // the filter and is not its record index.
    if (orientation == Qt::Vertical) return section + 1;
    return QString::fromLatin1(LogColumns()[static_cast<std::size_t>(section)].Caption);
}

Qt::ItemFlags TQsoTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool TQsoTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    QsoLog& log = log_();
    const std::size_t r = RecordOf(index.row());
    if (r >= log.Records().size()) return false;
    // The edit works on a copy, so a refused field leaves the log's record as it was.
    AdifRecord record = log.Records()[r];
    const std::string problem =
        EditLogField(record, LogColumns()[static_cast<std::size_t>(index.column())].Field, Latin1(value.toString()));
    if (!problem.empty()) {
        emit EditRefused(FromLatin1(problem));
        return false;
    }
    if (!log.Replace(r, record)) {
        emit EditRefused(FromLatin1(log.Error()));
        return false;
    }
    // A frequency brings its band along: the whole row may have changed.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

void TQsoTableModel::SetFilter(const std::string& call)
{
    filter_ = call;
    Refresh();
}

void TQsoTableModel::Refresh()
{
    // Views drop their indexes and selection on a reset, so rows_ may change only between these
    // two calls. If NewestFirst returns {2, 0}, row 0 shows record 2, row 1 shows record 0 and
    // record 1 is not shown.
    beginResetModel();
    rows_ = NewestFirst(log_().Records(), filter_);
    endResetModel();
}

bool TQsoTableModel::RemoveContact(int row)
{
    if (row < 0 || row >= rowCount()) return false;
    QsoLog& log = log_();
    if (!log.Remove(RecordOf(row))) {
        emit EditRefused(FromLatin1(log.Error()));
        return false;
    }
    // rows_ still holds the removed record's index, so the map is rebuilt before a row is looked
    // up again.
    Refresh();
    return true;
}

TLogWindow::TLogWindow(Platform& platform, std::function<QsoLog&()> log, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), platform_(platform), clock_(clock), log_(log)
{
    setObjectName(QStringLiteral("LogWindow"));
    setWindowTitle(kCaption);
    // The model refreshes in its constructor, so the log function must already work at this point.
    model_ = new TQsoTableModel(log, this);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("LogFilterEdit"));
    filter_->setAccessibleName(QStringLiteral("Filter by call"));
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("LogTable"));
    table_->setAccessibleName(QStringLiteral("Contacts"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    remove->setObjectName(QStringLiteral("LogDeleteButton"));
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("ExportFromEdit"));
    from_->setAccessibleName(QStringLiteral("Export from date"));
    from_->setPlaceholderText(QStringLiteral("YYYYMMDD"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("ExportToEdit"));
    to_->setAccessibleName(QStringLiteral("Export to date"));
    to_->setPlaceholderText(QStringLiteral("YYYYMMDD"));
    auto* exportButton = new QPushButton(QStringLiteral("&Export ADIF..."), this);
    exportButton->setObjectName(QStringLiteral("LogExportButton"));

    auto* top = new QHBoxLayout;
    auto* callLabel = new QLabel(QStringLiteral("&Call:"), this);
    // The buddy receives the focus when the label's mnemonic, Alt+C, is pressed.
    callLabel->setBuddy(filter_);
    top->addWidget(callLabel);
    top->addWidget(filter_);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(remove);
    bottom->addStretch();
    auto* fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(QStringLiteral("&To:"), this);
    toLabel->setBuddy(to_);
    for (QWidget* w : {static_cast<QWidget*>(fromLabel), static_cast<QWidget*>(from_),
                       static_cast<QWidget*>(toLabel), static_cast<QWidget*>(to_),
                       static_cast<QWidget*>(exportButton)})
        bottom->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_);
    layout->addLayout(bottom);
    resize(720, 400);

    // Each change of the text rebuilds the rows at once; surrounding blanks do not count.
    connect(filter_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_->SetFilter(Latin1(text.trimmed())); });
    connect(model_, &TQsoTableModel::EditRefused, this,
            [this](const QString& why) { ShowErrorBox(platform_, this, why); });
    BindButton(remove, platform_, this, [this] { DeleteSelected(); });
    BindButton(exportButton, platform_, this, [this] { Export(); });
}

void TLogWindow::DeleteSelected()
{
    // With single selection the list holds one row at most; when it is empty, nothing is asked.
    const QModelIndexList rows = table_->selectionModel() ? table_->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) return;
    const int row = rows.constFirst().row();
    // The table's order can differ from the log's, so the row has to go through RecordOf. The
    // record is only read to word the question; the deletion goes by row.
    const AdifRecord& record = log_().Records()[model_->RecordOf(row)];
    const QString question = QStringLiteral("Delete the contact with %1 on %2 at %3 from the log?")
                                 .arg(FromLatin1(record.Value("CALL")), FromLatin1(record.Value("QSO_DATE")),
                                      FromLatin1(record.Value("TIME_ON")));
    if (platform_.messageBox(this, question, kCaption, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes) return;
    model_->RemoveContact(row);
}

void TLogWindow::Export()
{
    const QString from = from_->text().trimmed(), to = to_->text().trimmed();
    if (!DateOrEmpty(from) || !DateOrEmpty(to)) {
        ShowErrorBox(platform_, this,
                     QStringLiteral("Write the dates as YYYYMMDD (20261218), or leave them empty for the whole log."));
        return;
    }
    QsoLog& log = log_();
    // The dialog opens in the log's own folder; an empty name means the operator cancelled.
    const QString name = platform_.saveFileName(this, QStringLiteral("Export ADIF"),
                                                QFileInfo(FromLatin1(log.Path())).absolutePath(),
                                                QStringLiteral("ADIF files (*.adi)"));
    if (name.isEmpty()) return;
    const std::string text = ExportAdif(log.Records(), NewLogHeader(clock_), Latin1(from), Latin1(to));
    // A failed write is reported with the file's name; a success shows nothing.
    if (!ReplaceFileAtomically(Latin1(name), text))
        ShowErrorBox(platform_, this, QStringLiteral("The log could not be exported to ") + name + QStringLiteral("."));
}

} // namespace zorvek
