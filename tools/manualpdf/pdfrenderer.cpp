#include "pdfrenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextList>
#include <QTextOption>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace manualpdf {
namespace {

constexpr int kResolution = 300; // device pixels per inch of the PDF's coordinates

double MmToPx(double mm) { return mm / 25.4 * kResolution; }
// Lengths in the document's formats (margins, padding, borders) are in screen pixels, which the
// layout scales to the paint device itself.
double MmToDoc(double mm) { return mm / 25.4 * 96.0; }

// The area a page's text may fill, in device pixels: the page inside its margins less the footer.
struct Body {
    QRectF page;   // inside the margins, origin at its top left
    double height; // of the text, above the footer
};

bool IsCode(const QTextBlock& block, const QTextCharFormat& format)
{
    return format.fontFixedPitch() || block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
}

// Code in the pinned monospace family (Qt's Markdown reader asks the desktop for its fixed
// font, which differs from machine to machine). A code block wraps like any text: a line too
// long for the page goes on in the next one instead of running past the margin.
void StyleText(QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const bool heading = block.blockFormat().headingLevel() > 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().isImageFormat() || !IsCode(block, fragment.charFormat()))
                continue;
            QTextCharFormat code;
            code.setFontFamilies(QStringList{kCodeFamily});
            code.setFontFixedPitch(true);
            if (!heading) code.setFontPointSize(9);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(code);
        }
        QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(QTextFormat::BlockCodeFence) || format.nonBreakableLines()) {
            format.setNonBreakableLines(false);
            format.setBackground(QColor(242, 242, 242));
            format.setLeftMargin(MmToDoc(2));
            const QTextBlock next = block.next();
            if (!next.isValid() || !next.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
                format.setBottomMargin(std::max(format.bottomMargin(), MmToDoc(2)));
            QTextCursor(block).setBlockFormat(format);
            continue;
        }
        switch (format.headingLevel()) {
        case 1: format.setBottomMargin(MmToDoc(3)); break;
        case 2: format.setTopMargin(MmToDoc(5)); format.setBottomMargin(MmToDoc(1.5)); break;
        case 3: format.setTopMargin(MmToDoc(3.5)); format.setBottomMargin(MmToDoc(1)); break;
        default: continue;
        }
        QTextCursor(block).setBlockFormat(format);
    }
}

bool IsPicture(const QTextBlock& block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) return true;
    return false;
}

// A picture is as wide as the text at most and never taller than half a page (so it and its
// caption fit on one), centred with its caption. Qt scales a picture by the paint device's
// resolution over the screen's, so its size is set in screen units.
void FitPictures(QTextDocument& doc, const Body& body, double deviceDpi)
{
    const double toScreen = 96.0 / deviceDpi;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!IsPicture(block)) continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture(QUrl(image.name()).toLocalFile());
            if (picture.isNull()) continue;
            const double scale = std::min({1.0, body.page.width() * toScreen / picture.width(),
                                           body.height * 0.5 * toScreen / picture.height()});
            image.setWidth(picture.width() * scale);
            image.setHeight(picture.height() * scale);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
        QTextBlockFormat centred = block.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        QTextCursor(block).setBlockFormat(centred);
        const QTextBlock caption = block.next();
        if (caption.isValid()) {
            QTextBlockFormat format = caption.blockFormat();
            format.setAlignment(Qt::AlignHCenter);
            QTextCursor(caption).setBlockFormat(format);
        }
    }
}

void StyleTables(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setCellPadding(MmToDoc(0.9));
            format.setCellSpacing(0);
            format.setBorder(MmToDoc(0.2));
            format.setBorderBrush(QColor(150, 150, 150));
            format.setBorderCollapse(true);
            format.setTopMargin(MmToDoc(1));
            format.setBottomMargin(MmToDoc(2));
            format.setHeaderRowCount(1); // repeated on each page the table goes on to
            table->setFormat(format);
            // Qt's Markdown reader leaves an empty block in the first cell of a table that
            // follows a code block, which sets that cell's text a line lower than its row's.
            const QTextTableCell first = table->cellAt(0, 0);
            if (first.firstCursorPosition().block().text().isEmpty() &&
                first.firstCursorPosition().block() != first.lastCursorPosition().block())
                first.firstCursorPosition().deleteChar();
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(0, c);
                QTextCharFormat head = cell.format();
                head.setBackground(QColor(225, 230, 240));
                cell.setFormat(head);
            }
        }
        StyleTables(child);
    }
}

// Every chapter starts a page.
void BreakBeforeChapters(QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1 || block == doc.begin()) continue;
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
    }
}

// The body's font, and wrapping that breaks a word too long for its line (a device path in a
// narrow table column) rather than letting it run past the margin.
void SetDefaults(QTextDocument& doc)
{
    doc.setDefaultFont(QFont(kBodyFamily, 10));
    QTextOption wrap = doc.defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
}

void Paginate(QTextDocument& doc, QPdfWriter& writer, const Body& body)
{
    SetDefaults(doc);
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setPageSize(QSizeF(body.page.width(), body.height));
}

// Where a laid-out document's lines are: the top of each line in document coordinates, and
// so the page (from 0) it is set on. Qt's layout never lets a line cross a page's edge.
class Pages {
public:
    Pages(const QTextDocument& doc, double pageHeight) : doc_(doc), height_(pageHeight) {}

    double LineTop(const QTextBlock& block, int line) const
    {
        return doc_.documentLayout()->blockBoundingRect(block).top() + block.layout()->lineAt(line).y();
    }
    int Of(double y) const { return int(std::floor(y / height_)); }
    int LinePage(const QTextBlock& block, int line) const { return Of(LineTop(block, line) + 0.5); }
    std::optional<int> FirstPage(const QTextBlock& block) const
    {
        if (!block.isValid() || block.layout()->lineCount() == 0) return std::nullopt;
        return LinePage(block, 0);
    }
    // Where in the block's text each page after its first begins.
    std::vector<int> PageStarts(const QTextBlock& block) const
    {
        std::vector<int> starts;
        const QTextLayout* layout = block.layout();
        for (int i = 1; i < layout->lineCount(); ++i)
            if (LinePage(block, i) != LinePage(block, i - 1)) starts.push_back(layout->lineAt(i).textStart());
        return starts;
    }

private:
    const QTextDocument& doc_;
    double height_;
};

bool IsCodeLine(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
}

bool KeepsWithNext(const QTextBlock& block)
{
    return block.blockFormat().headingLevel() > 0 || IsPicture(block);
}

// Where a block that must start a page starts it: at the start of its code block, and at
// the heading (or picture) just before, which would otherwise stand alone.
QTextBlock WithWhatItKeeps(QTextBlock block)
{
    // A short code block (a block a line) goes whole.
    QTextBlock code = block;
    for (int run = 1; IsCodeLine(code) && IsCodeLine(code.previous()) && run < 12; ++run) code = code.previous();
    if (!IsCodeLine(code.previous())) block = code;
    for (QTextBlock before = block.previous(); before.isValid() && KeepsWithNext(before) &&
                                               !(before.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
         before = before.previous())
        block = before;
    return block;
}

// The first block (by number) that should start a page but does not: a heading or a
// picture whose next block begins on a later page, a short paragraph or list item split so
// that a single line of it stands alone on a page, the block before a one-line paragraph that
// would stand alone on a page, or the block before a table that does not begin on the same
// page.
std::optional<int> NextKeepBreak(const QTextDocument& doc, double pageHeight)
{
    doc.documentLayout()->documentSize(); // lays the whole document out
    const Pages pages(doc, pageHeight);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (QTextTable* table = QTextCursor(block).currentTable()) {
            // A table goes to the next page with the block that leads into it ("Section
            // [Keying] chooses ...:"), as a heading goes with what follows it.
            // Its heading row and first row of values stay together.
            if (table->cellAt(block.position()).row() != std::min(1, table->rows() - 1)) continue;
            const QTextBlock before = table->firstCursorPosition().block().previous();
            const std::optional<int> page = pages.FirstPage(block);
            if (!before.isValid() || before.layout()->lineCount() == 0 || !page ||
                *page == pages.LinePage(before, before.layout()->lineCount() - 1))
                continue;
            const QTextBlock start = WithWhatItKeeps(before);
            if (!(start.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
                doc.documentLayout()->blockBoundingRect(before).height() < pageHeight / 2)
                return start.blockNumber();
            continue;
        }
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
        const int lines = block.layout()->lineCount();
        if (lines == 0) continue;
        const int first = pages.LinePage(block, 0);
        // A short code block (a block a line) is not split either.
        if (IsCodeLine(block) && IsCodeLine(block.previous()) &&
            pages.FirstPage(block.previous()) != std::optional<int>(first)) {
            const QTextBlock start = WithWhatItKeeps(block);
            if (start != block && !(start.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                return start.blockNumber();
        }
        if (KeepsWithNext(block)) {
            const std::optional<int> next = pages.FirstPage(block.next());
            if (next && *next > first) return block.blockNumber();
            continue;
        }
        // A one-line paragraph alone on a page (the end of a chapter) takes the block
        // before along, if that is short.
        const QTextBlock before = block.previous(), after = block.next();
        if (lines == 1 && before.isValid() && !QTextCursor(before).currentTable() && before.layout()->lineCount() > 0 &&
            pages.LinePage(before, before.layout()->lineCount() - 1) < first &&
            pages.FirstPage(after).value_or(first + 1) > first &&
            doc.documentLayout()->blockBoundingRect(before).height() < pageHeight / 3) {
            const QTextBlock start = WithWhatItKeeps(before);
            if (!(start.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                return start.blockNumber();
        }
        const int last = pages.LinePage(block, lines - 1);
        if (last == first || lines > 8) continue;
        const bool aloneAtEnd = pages.LinePage(block, lines - 2) != last;
        const bool aloneAtStart = pages.LinePage(block, 1) != first;
        if (!aloneAtEnd && !aloneAtStart) continue;
        const QTextBlock start = WithWhatItKeeps(block);
        if (!(start.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) return start.blockNumber();
    }
    return std::nullopt;
}

// Splits each block that goes on over a page's edge into one block per page, at the first
// character of the page's first line, so that the lines stay where they are. Qt draws a
// block's last line before a page's top edge along with that page (outside the margin, so
// unseen, but a reader copying or searching the text would find the line on both pages): a
// block that ends on the page before is not drawn at all. The part on the next page keeps the
// paragraph's format (and a list item's indent) without its space above or a bullet of its own.
bool SplitAtPageEdges(QTextDocument& doc, const QTextDocument& laid, double pageHeight)
{
    laid.documentLayout()->documentSize();
    const Pages pages(laid, pageHeight);
    std::vector<std::pair<int, int>> splits; // block number, offset in its text
    for (QTextBlock block = laid.begin(); block.isValid(); block = block.next())
        for (const int start : pages.PageStarts(block)) splits.emplace_back(block.blockNumber(), start);
    // From the end, so that the numbers and offsets still to come stay valid.
    for (auto it = splits.rbegin(); it != splits.rend(); ++it) {
        const QTextBlock block = doc.findBlockByNumber(it->first);
        QTextCursor cursor(&doc);
        cursor.setPosition(block.position() + it->second);
        cursor.insertBlock();
        QTextBlock rest = cursor.block();
        if (QTextList* list = rest.textList()) list->remove(rest);
        QTextBlockFormat format = rest.blockFormat();
        format.setTopMargin(0);
        format.clearProperty(QTextFormat::PageBreakPolicy);
        cursor.setBlockFormat(format);
    }
    return !splits.empty();
}

// Lays the body out with its keep rules; returns the laid-out document to paint. Each break
// moves what follows, so the layout is made afresh after each one, on a copy of the document
// (a layout that has followed many edits piece by piece is not to be trusted for pages).
std::unique_ptr<QTextDocument> LayOutBody(QTextDocument& doc, QPdfWriter& writer, const Body& body)
{
    const auto layOut = [&] {
        std::unique_ptr<QTextDocument> laid(doc.clone());
        Paginate(*laid, writer, body);
        return laid;
    };
    for (int pass = 0; pass <= doc.blockCount(); ++pass) {
        const std::unique_ptr<QTextDocument> laid = layOut();
        const std::optional<int> keep = NextKeepBreak(*laid, body.height);
        if (!keep) break;
        const QTextBlock block = doc.findBlockByNumber(*keep);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
    }
    for (int pass = 0;; ++pass) {
        std::unique_ptr<QTextDocument> laid = layOut();
        if (!SplitAtPageEdges(doc, *laid, body.height)) return laid;
        if (pass == 3) throw std::runtime_error("a paragraph split at a page's edge moved on the page");
    }
}

struct Entry {
    QString title;
    int level; // 1 chapter, 2 section
    int page;  // 0-based page of the body
};

std::vector<Entry> Entries(const QTextDocument& laid, double pageHeight)
{
    const Pages pages(laid, pageHeight);
    std::vector<Entry> entries;
    for (QTextBlock block = laid.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 2 || QTextCursor(block).currentTable()) continue;
        entries.push_back({block.text().simplified(), level, pages.FirstPage(block).value_or(0)});
    }
    return entries;
}

// The contents as a document of their own, paginated like the body: each entry one line, its
// page number on a tab stop at the right margin.
std::unique_ptr<QTextDocument> Contents(const std::vector<Entry>& entries, int firstBodyPage, QPdfWriter& writer,
                                        const Body& body)
{
    auto doc = std::make_unique<QTextDocument>();
    Paginate(*doc, writer, body);
    QTextCursor cursor(doc.get());
    QTextCharFormat heading;
    heading.setFontPointSize(20);
    heading.setFontWeight(QFont::Bold);
    QTextBlockFormat headingBlock;
    headingBlock.setBottomMargin(MmToDoc(5));
    cursor.setBlockFormat(headingBlock);
    cursor.insertText(QStringLiteral("Contents"), heading);
    // A tab position is in screen units, as the formats' lengths are, from the block's left
    // edge, and a hair inside the right margin: a number ending just on it would wrap.
    constexpr double kIndentMm = 6;
    const auto tabAt = [&](double indentMm) {
        const double width = MmToDoc(body.page.width() / kResolution * 25.4 - indentMm) - 1;
        return QList<QTextOption::Tab>{QTextOption::Tab(width, QTextOption::RightTab)};
    };
    for (const Entry& entry : entries) {
        QTextBlockFormat line;
        line.setTabPositions(tabAt(entry.level == 1 ? 0 : kIndentMm));
        QTextCharFormat text;
        if (entry.level == 1) {
            line.setTopMargin(MmToDoc(2.5));
            text.setFontWeight(QFont::Bold);
            text.setFontPointSize(11);
        } else {
            line.setLeftMargin(MmToDoc(kIndentMm));
            line.setTopMargin(MmToDoc(0.6));
        }
        cursor.insertBlock(line, text);
        cursor.insertText(entry.title + QLatin1Char('\t') + QString::number(firstBodyPage + entry.page));
    }
    return doc;
}

void DrawFooter(QPainter& p, const QRectF& page, const QString& title, int number)
{
    const double top = page.bottom() - MmToPx(7);
    p.save();
    p.setPen(QPen(Qt::gray, MmToPx(0.2)));
    p.drawLine(QPointF(page.left(), top), QPointF(page.right(), top));
    p.setPen(Qt::black);
    p.setFont(QFont(kBodyFamily, 8));
    const QRectF line(page.left(), top + MmToPx(1.5), page.width(), MmToPx(5));
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(number));
    p.restore();
}

void DrawTitlePage(QPainter& p, const QRectF& page, const ManualInfo& info)
{
    p.save();
    p.setPen(Qt::black);
    p.setFont(QFont(kBodyFamily, 30, QFont::Bold));
    const QRectF titleBox(page.left(), page.top() + page.height() * 0.30, page.width(), MmToPx(20));
    p.drawText(titleBox, Qt::AlignCenter, info.title);
    p.setPen(QPen(QColor(0, 0, 128), MmToPx(0.8)));
    const double ruleY = titleBox.bottom() + MmToPx(4);
    p.drawLine(QPointF(page.left() + page.width() * 0.2, ruleY), QPointF(page.right() - page.width() * 0.2, ruleY));
    p.setPen(Qt::black);
    p.setFont(QFont(kBodyFamily, 14));
    p.drawText(QRectF(page.left(), ruleY + MmToPx(6), page.width(), MmToPx(12)), Qt::AlignCenter, info.subtitle);
    if (!info.version.isEmpty()) {
        p.setFont(QFont(kBodyFamily, 11));
        p.drawText(QRectF(page.left(), ruleY + MmToPx(20), page.width(), MmToPx(8)), Qt::AlignCenter,
                   QStringLiteral("Version %1").arg(info.version));
    }
    p.restore();
}

// Paints each page of a paginated document, with the footer; returns the next page's number.
int DrawPages(QPainter& p, QPdfWriter& writer, QTextDocument& doc, const Body& body, const QString& title,
              int number)
{
    for (int i = 0; i < doc.pageCount(); ++i) {
        writer.newPage();
        p.save();
        p.translate(0, -i * body.height);
        // Qt draws every line that touches the clip, and a PDF keeps clipped text in its
        // text layer: a line ending exactly on a page's edge would be copied and found
        // twice. Inside the edges by a hair, each line belongs to one page.
        constexpr double kEdge = 0.5;
        doc.drawContents(&p, QRectF(0, i * body.height + kEdge, body.page.width(), body.height - 2 * kEdge));
        p.restore();
        DrawFooter(p, body.page, title, number++);
    }
    return number;
}

} // namespace

void RenderPdf(const QString& markdown, const ManualInfo& info, const QString& pdfPath)
{
    const QString partial = pdfPath + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QPdfWriter writer(partial);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 18, 20, 15), QPageLayout::Millimeter));
        writer.setTitle(info.title);
        writer.setCreator(QStringLiteral("manualpdf"));

        // The painter's origin is the top left of the area inside the margins.
        const QRect paintRect = writer.pageLayout().paintRectPixels(kResolution);
        const Body body{QRectF(0, 0, paintRect.width(), paintRect.height()),
                        paintRect.height() - MmToPx(10)}; // room for the footer

        QTextDocument doc;
        SetDefaults(doc);
        doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        StyleText(doc);
        FitPictures(doc, body, writer.logicalDpiY());
        StyleTables(doc.rootFrame());
        BreakBeforeChapters(doc);
        const std::unique_ptr<QTextDocument> laid = LayOutBody(doc, writer, body);
        const std::vector<Entry> entries = Entries(*laid, body.height);

        // The contents' own length decides where the body starts, which its numbers show.
        std::unique_ptr<QTextDocument> contents;
        int contentsPages = 1;
        for (int tries = 0; tries < 4; ++tries) {
            contents = Contents(entries, 2 + contentsPages, writer, body);
            if (contents->pageCount() == contentsPages) break;
            contentsPages = contents->pageCount();
        }

        QPainter p;
        if (!p.begin(&writer)) throw std::runtime_error("cannot write " + pdfPath.toStdString());
        DrawTitlePage(p, body.page, info);
        const int firstBodyPage = DrawPages(p, writer, *contents, body, info.title, 2);
        if (firstBodyPage != 2 + contentsPages)
            throw std::runtime_error("the contents did not settle on a number of pages");
        DrawPages(p, writer, *laid, body, info.title, firstBodyPage);
        if (!p.end()) throw std::runtime_error("cannot finish " + pdfPath.toStdString());
    }
    QFile::remove(pdfPath);
    if (!QFile::rename(partial, pdfPath))
        throw std::runtime_error("cannot move the finished PDF to " + pdfPath.toStdString());
}

} // namespace manualpdf
