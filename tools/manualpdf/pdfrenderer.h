#pragma once
// Lays the manual's Markdown out on A4 pages and writes the PDF: a title page, a contents
// page, each top-level chapter on a new page, pictures scaled to the text width, and a
// footer with the title and the page number.
#include <QString>

namespace manualpdf {

struct ManualInfo {
    QString title;    // on the title page, in the footer and in the PDF's properties
    QString subtitle; // under the title
    QString version;  // "Version ..." on the title page; empty leaves it off
};

// Throws std::runtime_error when the PDF cannot be written.
void RenderPdf(const QString& markdown, const ManualInfo& info, const QString& pdfPath);

} // namespace manualpdf
