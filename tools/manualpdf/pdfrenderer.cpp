#include "pdfrenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace manualpdf {
namespace {

constexpr int kResolution = 300; // device pixels per inch of the PDF's coordinates
const QString kBodyFamily = QStringLiteral("DejaVu Sans");

double MmToPx(double mm) { return mm / 25.4 * kResolution; }
// Lengths in the document's formats (margins, padding, borders) are in screen pixels, which the
// layout scales to the paint device itself.
double MmToDoc(double mm) { return mm / 25.4 * 96.0; }

struct Chapter {
    QString title;
    int page; // 1-based page of the whole PDF
};

// Qt scales a picture by the paint device's resolution over the screen's; its width is set in
// screen units so that a screenshot never runs past the text width.
void FitPictures(QTextDocument& doc, double textWidthPx, double deviceDpi)
{
    const double screenUnits = textWidthPx * 96.0 / deviceDpi;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture(QUrl(image.name()).toLocalFile());
            if (picture.isNull()) continue;
            const double width = std::min<double>(picture.width(), screenUnits);
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
            QTextBlockFormat centred = block.blockFormat();
            centred.setAlignment(Qt::AlignHCenter);
            cursor.setBlockFormat(centred);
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
            table->setFormat(format);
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

// Room above headings, so sections stand apart on the page.
void StyleHeadings(QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.nonBreakableLines() || format.hasProperty(QTextFormat::BlockCodeFence)) {
            format.setBackground(QColor(242, 242, 242));
            format.setLeftMargin(MmToDoc(2));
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

// A short paragraph or list item keeps its lines on one page (no last line left alone at
// the top of the next), and a heading goes with the first line of what follows it. Qt's
// layout knows neither rule; each change may move what follows, so passes run until
// nothing changes.
void KeepTogether(QTextDocument& doc, double pageHeight)
{
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const auto pageOf = [pageHeight](double y) { return int(std::floor(y / pageHeight)); };
    const auto set = [](const QTextBlock& block, const QTextBlockFormat& format) {
        QTextCursor(block).setBlockFormat(format);
    };
    for (int pass = 0; pass < 10; ++pass) {
        bool changed = false;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (QTextCursor(block).currentTable()) continue;
            const QRectF r = layout->blockBoundingRect(block);
            QTextBlockFormat format = block.blockFormat();
            if (format.headingLevel() > 0) {
                const QTextBlock next = block.next();
                if (!next.isValid() || format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
                const QRectF n = layout->blockBoundingRect(next);
                const double firstLineBottom =
                    next.layout()->lineCount() > 0 ? n.top() + next.layout()->lineAt(0).rect().bottom() : n.bottom();
                if (pageOf(r.top()) != pageOf(firstLineBottom - 0.5)) {
                    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                    set(block, format);
                    changed = true;
                }
                continue;
            }
            if (format.nonBreakableLines() || r.height() > pageHeight / 3) continue;
            if (pageOf(r.top()) != pageOf(r.bottom() - 0.5)) {
                format.setNonBreakableLines(true);
                set(block, format);
                changed = true;
            }
        }
        if (!changed) break;
    }
}

// Every top-level chapter after the first starts a page; returns the chapters in order.
std::vector<QTextBlock> BreakBeforeChapters(QTextDocument& doc)
{
    std::vector<QTextBlock> chapters;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1) continue;
        if (!chapters.empty()) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
        chapters.push_back(block);
    }
    return chapters;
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
    QFont title(kBodyFamily, 30, QFont::Bold);
    p.setFont(title);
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

// Lines of the contents page(s); returns how many pages they take (for the page numbers).
int ContentsPages(const std::vector<Chapter>& chapters, double lineHeight, double bodyHeight, double headingHeight)
{
    const int perFirst = std::max(1, int((bodyHeight - headingHeight) / lineHeight));
    const int perNext = std::max(1, int(bodyHeight / lineHeight));
    const int n = int(chapters.size());
    if (n <= perFirst) return 1;
    return 1 + (n - perFirst + perNext - 1) / perNext;
}

void DrawContents(QPainter& p, QPdfWriter& writer, const QRectF& page, double bodyHeight,
                  const std::vector<Chapter>& chapters, const QString& title, int firstPage)
{
    const QFont entryFont(kBodyFamily, 11);
    const QFontMetricsF metrics(entryFont, &writer);
    const double lineHeight = metrics.height() * 1.6;
    const QFont headingFont(kBodyFamily, 20, QFont::Bold);
    const double headingHeight = QFontMetricsF(headingFont, &writer).height() * 2.0;

    int pageNumber = firstPage;
    double y = page.top();
    p.setFont(headingFont);
    p.drawText(QRectF(page.left(), y, page.width(), headingHeight), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Contents"));
    y += headingHeight;
    p.setFont(entryFont);
    for (const Chapter& chapter : chapters) {
        if (y + lineHeight > page.top() + bodyHeight) {
            DrawFooter(p, page, title, pageNumber++);
            writer.newPage();
            y = page.top();
        }
        const QRectF line(page.left(), y, page.width(), lineHeight);
        const QString number = QString::number(chapter.page);
        const double numberWidth = metrics.horizontalAdvance(number);
        const QString text = metrics.elidedText(chapter.title, Qt::ElideRight, page.width() - numberWidth - MmToPx(15));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
        // dot leader between the title and its page
        const double from = page.left() + metrics.horizontalAdvance(text) + MmToPx(2);
        const double to = page.right() - numberWidth - MmToPx(2);
        const double dot = metrics.horizontalAdvance(QStringLiteral(". "));
        QString dots;
        for (double x = from; x + dot < to; x += dot) dots += QStringLiteral(". ");
        p.drawText(QRectF(from, y, to - from, lineHeight), Qt::AlignRight | Qt::AlignVCenter, dots);
        y += lineHeight;
    }
    DrawFooter(p, page, title, pageNumber);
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
        const QRectF page(0, 0, paintRect.width(), paintRect.height());
        const double bodyHeight = page.height() - MmToPx(10); // room for the footer

        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer);
        doc.setDefaultFont(QFont(kBodyFamily, 10));
        doc.setDocumentMargin(0);
        doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        FitPictures(doc, page.width(), writer.logicalDpiY());
        StyleTables(doc.rootFrame());
        StyleHeadings(doc);
        const std::vector<QTextBlock> chapterBlocks = BreakBeforeChapters(doc);
        doc.setPageSize(QSizeF(page.width(), bodyHeight));
        KeepTogether(doc, bodyHeight);
        const int bodyPages = doc.pageCount();

        const QFont entryFont(kBodyFamily, 11);
        const double lineHeight = QFontMetricsF(entryFont, &writer).height() * 1.6;
        const double headingHeight = QFontMetricsF(QFont(kBodyFamily, 20, QFont::Bold), &writer).height() * 2.0;
        std::vector<Chapter> chapters;
        for (const QTextBlock& block : chapterBlocks) chapters.push_back({block.text(), 0});
        const int contentsPages = ContentsPages(chapters, lineHeight, bodyHeight, headingHeight);
        const int firstBodyPage = 2 + contentsPages;
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            const double top = doc.documentLayout()->blockBoundingRect(chapterBlocks[i]).top();
            chapters[i].page = firstBodyPage + int(std::floor(top / bodyHeight));
        }

        QPainter p;
        if (!p.begin(&writer)) throw std::runtime_error("cannot write " + pdfPath.toStdString());
        DrawTitlePage(p, page, info);
        writer.newPage();
        DrawContents(p, writer, page, bodyHeight, chapters, info.title, 2);
        for (int i = 0; i < bodyPages; ++i) {
            writer.newPage();
            p.save();
            p.translate(0, -i * bodyHeight);
            // Qt draws every line that touches the clip, and a PDF keeps clipped text in its
            // text layer: a line ending exactly on a page's edge would be copied and found
            // twice. Inside the edges by a hair, each line belongs to one page.
            constexpr double kEdge = 0.5;
            doc.drawContents(&p, QRectF(0, i * bodyHeight + kEdge, page.width(), bodyHeight - 2 * kEdge));
            p.restore();
            DrawFooter(p, page, info.title, firstBodyPage + i);
        }
        if (!p.end()) throw std::runtime_error("cannot finish " + pdfPath.toStdString());
    }
    QFile::remove(pdfPath);
    if (!QFile::rename(partial, pdfPath))
        throw std::runtime_error("cannot move the finished PDF to " + pdfPath.toStdString());
}

} // namespace manualpdf
