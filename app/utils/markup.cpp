#include "utils/markup.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A document that loads nothing: while it parses, a linked style sheet or a
// picture is neither read from a file nor asked for anywhere.
class UnloadingDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

bool isWebLink(const QString &href)
{
    const QString scheme = QUrl(href).scheme();
    return scheme == u"http" || scheme == u"https";
}

// The format without a background picture; true when it had one.
template <typename Format>
bool dropBackgroundPicture(Format &format)
{
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl))
        return false;
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

// A link to anything but a web page becomes the text around it.
bool dropForeignLink(QTextCharFormat &format)
{
    if (!format.isAnchor() || isWebLink(format.anchorHref()))
        return false;
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearForeground();
    format.setFontUnderline(false);
    return true;
}

void cleanFrames(QTextFrame *frame)
{
    QTextFrameFormat format = frame->frameFormat();
    if (dropBackgroundPicture(format))
        frame->setFrameFormat(format);
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cellFormat = cell.format();
                if (cell.row() == row && cell.column() == column && dropBackgroundPicture(cellFormat))
                    cell.setFormat(cellFormat);
            }
        }
    }
    const QList<QTextFrame *> children = frame->childFrames();
    for (QTextFrame *child : children)
        cleanFrames(child);
}

// Qt's HTML reader parts from a browser's in two ways that lose text: a "<"
// that opens no tag ("1 < 2") ends the text there, and a <link> left open,
// as HTML writes it, hides everything after it. Both are mended first: such
// a "<" is written as an entity, such a <link> is closed.
QString asBrowsersRead(const QString &html)
{
    QString read;
    read.reserve(html.size() + 16);
    for (qsizetype at = 0; at < html.size(); ++at) {
        const QChar c = html.at(at);
        if (c != u'<') {
            read += c;
            continue;
        }
        const QChar next = at + 1 < html.size() ? html.at(at + 1) : QChar();
        const bool opensTag = next.isLetter() || next == u'/' || next == u'!' || next == u'?';
        const qsizetype end = opensTag ? html.indexOf(u'>', at) : -1;
        if (end < 0) {
            read += u"&lt;"_s;
            continue;
        }
        const QStringView tag = QStringView(html).sliced(at, end - at + 1);
        const bool link = tag.size() > 5 && tag.sliced(1, 4).compare(u"link", Qt::CaseInsensitive) == 0
                          && (tag.at(5).isSpace() || tag.at(5) == u'>');
        if (link && !tag.endsWith(u"/>"))
            read += tag.chopped(1).toString() + u"/>"_s;
        else
            read += tag;
        at = end;
    }
    return read;
}

// What the document's own writer puts between <body ...> and </body>.
QString bodyOf(const QString &html)
{
    const qsizetype open = html.indexOf(u"<body"_s);
    const qsizetype start = open < 0 ? -1 : html.indexOf(u'>', open);
    const qsizetype end = html.lastIndexOf(u"</body>"_s);
    if (start < 0 || end < start)
        return {};
    return html.mid(start + 1, end - start - 1).trimmed();
}

} // namespace

QString withoutMarkup(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Spaces and line breaks of a text without markup are as they were sent.
    const QString wrapped = u"<div style=\"white-space: pre-wrap\">"_s + asBrowsersRead(text) + u"</div>"_s;
    return QTextDocumentFragment::fromHtml(wrapped).toPlainText().trimmed();
}

QString richTextWithoutRemoteParts(const QString &html)
{
    UnloadingDocument document;
    document.setHtml(asBrowsersRead(html));

    // Formats change in place; pictures go afterwards, from the end, so
    // that the positions found stay true.
    struct Range {
        int position;
        int length;
    };
    QList<std::pair<Range, QTextCharFormat>> formats;
    QList<Range> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (dropBackgroundPicture(blockFormat))
            QTextCursor(block).setBlockFormat(blockFormat);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const Range range{fragment.position(), fragment.length()};
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                pictures.append(range);
                continue;
            }
            const bool withoutPicture = dropBackgroundPicture(format);
            const bool withoutLink = dropForeignLink(format);
            // A web link takes the colour of the view's style, not the
            // reader's stock blue.
            const bool ownColour = format.isAnchor() && format.hasProperty(QTextFormat::ForegroundBrush);
            if (ownColour)
                format.clearForeground();
            if (withoutPicture || withoutLink || ownColour)
                formats.append({range, format});
        }
    }
    QTextCursor cursor(&document);
    for (const auto &[range, format] : std::as_const(formats)) {
        cursor.setPosition(range.position);
        cursor.setPosition(range.position + range.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    for (auto picture = pictures.crbegin(); picture != pictures.crend(); ++picture) {
        cursor.setPosition(picture->position);
        cursor.setPosition(picture->position + picture->length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // A paragraph that held only the picture goes with it, into the one
        // before.
        const QTextBlock block = document.findBlock(picture->position);
        const QTextCursor at(block);
        if (block.length() == 1 && block.previous().isValid() && !at.currentTable()
            && at.currentFrame() == QTextCursor(block.previous()).currentFrame()) {
            cursor.setPosition(block.position() - 1);
            cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
    cleanFrames(document.rootFrame());
    return bodyOf(document.toHtml());
}
