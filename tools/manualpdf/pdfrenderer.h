#pragma once
// Lays the manual's Markdown out on A4 pages and writes the PDF: a title page, the contents
// (chapters and their sections with the page each starts on), each chapter on a new page,
// pictures scaled to the text width, and a footer with the title and the page number.
// Qt's text layout breaks the pages (no line, table row or picture is cut at a page's edge);
// this file only chooses where a chapter starts and keeps a heading with what follows it.
#include <QString>

namespace manualpdf {

struct ManualInfo {
    QString title;    // on the title page, in the footer and in the PDF's properties
    QString subtitle; // under the title
    QString version;  // "Version ..." on the title page; empty leaves it off
};

// The font families the manual is set in. main() makes them the only fonts there are, so
// every build lays the pages out alike whatever else the desktop has installed.
inline const QString kBodyFamily = QStringLiteral("Liberation Sans");
inline const QString kCodeFamily = QStringLiteral("Liberation Mono");

// Throws std::runtime_error when the PDF cannot be written.
void RenderPdf(const QString& markdown, const ManualInfo& info, const QString& pdfPath);

} // namespace manualpdf
