#include "kit/widgets/xlsx_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "store/platform_file.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr double kMaxColumnWidth = 60;
// A spreadsheet cell holds at most this many characters; a longer text is cut to fit.
constexpr qsizetype kMaxCellText = 32767;
// Cut cells named one by one on the 조건 sheet, at most.
constexpr qsizetype kCutCellsListed = 20;
constexpr const char *kDateFormat = "yyyy\"년\" mm\"월\" dd\"일\"";
constexpr const char *kDateTimeFormat = "yyyy\"년\" mm\"월\" dd\"일\" hh:mm";

// Owns the workbook: closing it writes the file and frees everything, on every path.
class Workbook
{
public:
    explicit Workbook(const QByteArray &path)
    {
        lxw_workbook_options options = {};
        // Rows are written once, top to bottom, so they need not stay in memory.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(path.constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }
    // Writes the file; true when it was written whole.
    bool close()
    {
        lxw_workbook *book = std::exchange(m_book, nullptr);
        return book && workbook_close(book) == LXW_NO_ERROR;
    }

private:
    lxw_workbook *m_book = nullptr;
};

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

lxw_datetime toLxw(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

QString cellText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
    return v.toString();
}

struct Formats
{
    lxw_format *header, *date, *dateTime, *wrap;
};

// "B3" for row 2, column 1 (both from 0).
QString cellName(lxw_row_t r, lxw_col_t c)
{
    QString column;
    for (unsigned n = unsigned(c) + 1; n > 0; n = (n - 1) / 26)
        column.prepend(QChar(u'A' + int((n - 1) % 26)));
    return column + QString::number(r + 1);
}

// A text cut to what one cell holds, ending in a visible "…"; never half a surrogate pair.
QString fitCell(const QString &text)
{
    if (text.size() <= kMaxCellText)
        return text;
    qsizetype keep = kMaxCellText - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + u'…';
}

// cut, when given, collects the names of cells whose text was cut.
bool writeCell(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, const QVariant &v, const Formats &f,
               QStringList *cut = nullptr)
{
    if (v.typeId() == QMetaType::QDate) {
        lxw_datetime dt = toLxw(v.toDate().startOfDay());
        return worksheet_write_datetime(ws, r, c, &dt, f.date) == LXW_NO_ERROR;
    }
    if (v.typeId() == QMetaType::QDateTime) {
        lxw_datetime dt = toLxw(v.toDateTime().toLocalTime());
        return worksheet_write_datetime(ws, r, c, &dt, f.dateTime) == LXW_NO_ERROR;
    }
    const QString whole = v.toString();
    const QString text = fitCell(whole);
    if (cut && text.size() != whole.size())
        cut->append(cellName(r, c));
    // Always a string, never a formula: "=..." stays text.
    const QByteArray utf8 = text.toUtf8();
    return worksheet_write_string(ws, r, c, utf8.constData(), text.contains(u'\n') ? f.wrap : nullptr)
        == LXW_NO_ERROR;
}

bool writeBook(const ExportSheet &sheet, const QByteArray &path, const QDateTime &exportedAt)
{
    Workbook book(path);
    if (!book.get())
        return false;
    Formats f{};
    f.header = workbook_add_format(book.get());
    format_set_bold(f.header);
    f.date = workbook_add_format(book.get());
    format_set_num_format(f.date, kDateFormat);
    f.dateTime = workbook_add_format(book.get());
    format_set_num_format(f.dateTime, kDateTimeFormat);
    f.wrap = workbook_add_format(book.get());
    format_set_text_wrap(f.wrap);

    // A sheet name has at most 31 characters and none of []:*?/\\.
    QString name = sheet.listName;
    static const QRegularExpression forbidden(u"[\\[\\]:*?/\\\\]"_s);
    name.replace(forbidden, u"_"_s);
    const QByteArray sheetName = name.left(31).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(book.get(), sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!ws)
        return false;

    const int columns = int(sheet.headers.size());
    QList<int> widths(columns, 0);
    const auto widen = [&widths](int c, const QString &text) {
        for (const QString &line : text.split(u'\n'))
            widths[c] = std::max(widths[c], displayWidth(line));
    };
    for (int c = 0; c < columns; ++c)
        widen(c, sheet.headers.at(c));
    for (const QVariantList &row : sheet.rows)
        for (int c = 0; c < columns && c < row.size(); ++c)
            widen(c, cellText(row.at(c)));
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(kMaxColumnWidth, widths[c] + 2.0), nullptr);

    for (int c = 0; c < columns; ++c) {
        const QByteArray h = sheet.headers.at(c).toUtf8();
        if (worksheet_write_string(ws, 0, lxw_col_t(c), h.constData(), f.header) != LXW_NO_ERROR)
            return false;
    }
    QStringList cut;
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QVariantList &row = sheet.rows.at(r);
        for (int c = 0; c < columns && c < row.size(); ++c)
            if (!writeCell(ws, lxw_row_t(r + 1), lxw_col_t(c), row.at(c), f, &cut))
                return false;
    }
    worksheet_freeze_panes(ws, 1, 0);
    if (columns > 0)
        worksheet_autofilter(ws, 0, 0, lxw_row_t(sheet.rows.size()), lxw_col_t(columns - 1));

    lxw_worksheet *terms = workbook_add_worksheet(book.get(), "조건");
    if (!terms)
        return false;
    const QString count = sheet.rows.isEmpty() ? u"0건 (내보낼 항목이 없습니다)"_s
                                               : u"%1건"_s.arg(sheet.rows.size());
    QList<std::pair<QString, QVariant>> lines = {
        {u"목록"_s, sheet.listName},
        {u"검색 항목"_s, sheet.searchField.isEmpty() ? u"전체"_s : sheet.searchField},
        {u"검색어"_s, sheet.searchText},
        {u"내보낸 시각"_s, exportedAt},
        {u"행 수"_s, count},
    };
    if (!cut.isEmpty()) {
        QString names = cut.mid(0, kCutCellsListed).join(u", "_s);
        if (cut.size() > kCutCellsListed)
            names += u" 외 %1개"_s.arg(cut.size() - kCutCellsListed);
        lines.append({u"잘린 셀"_s,
                      u"%1 (한 셀에 %2자까지만 들어가 끝을 자르고 …로 표시했습니다)"_s.arg(names).arg(
                          QLocale(QLocale::Korean).toString(kMaxCellText))});
    }
    worksheet_set_column(terms, 0, 0, 12, f.header);
    worksheet_set_column(terms, 1, 1, 40, nullptr);
    for (int r = 0; r < lines.size(); ++r) {
        const QByteArray key = lines.at(r).first.toUtf8();
        worksheet_write_string(terms, lxw_row_t(r), 0, key.constData(), f.header);
        if (!writeCell(terms, lxw_row_t(r), 1, lines.at(r).second, f))
            return false;
    }
    return book.close();
}

#ifndef _WIN32
// The process's file creation mask, read without changing it where the system tells it.
mode_t creationMask()
{
    QFile status(u"/proc/self/status"_s);
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
#endif

// The temporary file is private to its owner; the workbook gets what a file saved there gets:
// the replaced file's permissions, or a new file's (what the umask leaves of rw-rw-rw-).
void givePermissions(const QByteArray &temp, const QByteArray &target)
{
#ifndef _WIN32
    struct stat replaced = {};
    const mode_t mode = ::stat(target.constData(), &replaced) == 0 ? (replaced.st_mode & 07777)
                                                                     : (0666 & ~creationMask());
    // A file system without permissions (a memory card) refuses: the workbook is written all
    // the same.
    ::chmod(temp.constData(), mode);
#else
    Q_UNUSED(temp);
    Q_UNUSED(target);
#endif
}

} // namespace

int displayWidth(const QString &text)
{
    int width = 0;
    for (char32_t c : text.toUcs4())
        width += isWide(c) ? 2 : 1;
    return width;
}

QVariant exportCell(const QString &shown)
{
    static const QRegularExpression isoDate(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    if (isoDate.match(shown).hasMatch()) {
        const QDate date = QDate::fromString(shown, Qt::ISODate);
        if (date.isValid())
            return date;
    }
    return shown;
}

bool writeXlsx(const ExportSheet &sheet, const QString &path, const QDateTime &exportedAt)
{
    const QFileInfo target(path);
    // Reserve a unique name beside the target so the rename stays on one file system.
    QTemporaryFile reserve(target.absoluteDir().filePath(u".%1.XXXXXX"_s.arg(target.fileName())));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return false;
    const QString temp = reserve.fileName();
    reserve.close();
    const QByteArray tempPath = QFile::encodeName(temp);
    if (!writeBook(sheet, tempPath, exportedAt)) {
        QFile::remove(temp);
        return false;
    }
    const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());
    givePermissions(tempPath, targetPath);
    // Replaces the target in one step, on every system (a plain rename fails on Windows when
    // the target exists).
    if (platform::replaceFile(tempPath.toStdString(), targetPath.toStdString())) {
        QFile::remove(temp);
        return false;
    }
    return true;
}
