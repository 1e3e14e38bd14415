#pragma once
// Gathers the manual's Markdown chapters into one text: the chapter order, and pictures
// resolved against the chapter's own folder (a picture not yet produced becomes a caption).
#include <QString>
#include <QStringList>

namespace manualpdf {

// The chapter files of a manual folder, in reading order: the names listed in ORDER
// (one a line, blank lines and lines starting with # skipped), or else every *.md by name.
// Throws std::runtime_error naming a listed chapter that does not exist.
QStringList ChapterFiles(const QString& folder);

// One chapter's Markdown with each picture reference ![caption](path) rewritten: an existing
// picture gets an absolute file URL and its caption below it; a missing one becomes a caption
// line in italics, so the manual still reads well before the pictures are made.
// A relative picture is looked for by its file name in `pictures` first (the pictures the
// build draws), then against the chapter's folder.
QString ResolvePictures(const QString& markdown, const QString& folder, const QString& pictures = {});

// The chapters joined in order, each resolved against its own folder.
QString ManualMarkdown(const QStringList& chapterFiles, const QString& pictures = {});

} // namespace manualpdf
