/*
 * Checks each building block of the board notice on its own, as a standalone widget or a static
 * call. It covers the image grid's layout, thumbnails and signals, and the attachment list's rows
 * and how names are displayed. It also covers the queued answers of BoardFilePicker and which
 * local files BoardAttachmentOpener opens directly and which it shows by folder. Every image is a
 * JPEG written into one shared temporary directory.
 */
#include "screens/board/notice/board_attachment_opener.h"
#include "screens/board/notice/board_file_picker.h"
#include "screens/board/notice/board_notice_file_list.h"
#include "screens/board/notice/board_notice_image_grid.h"

#include "kit/widgets/window_host.h"
#include "ui/snackbar_presenter.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

using namespace Qt::StringLiterals;

// The image grid, the attachment list, the picker seam and what opening an attachment does.
class BoardNoticePartsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Writes a solid dark green JPEG of the given size and returns its path. A repeated name
    // overwrites the earlier file.
    QString image(const QString &name, QSize size)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = m_dir.filePath(name);
        img.save(path, "JPEG");
        return path;
    }

private Q_SLOTS:
    void gridHasFourColumnsAndTheAddCellLast()
    {
        BoardNoticeImageGrid grid;
        grid.resize(560, 10);
        // The grid gets a large image, a tiny one and a path that does not exist.
        grid.setImages({{image(u"a.jpg"_s, {4000, 3000}), u"a.jpg"_s},
                        {image(u"b.jpg"_s, {30, 30}), u"b.jpg"_s},
                        {m_dir.filePath(u"missing.jpg"_s), u"missing.jpg"_s}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.cells().size(), 3);
        // Cells are square, 8 apart; the add cell is the fourth of the first row.
        const QRect first = grid.cells()[0]->geometry();
        const QRect second = grid.cells()[1]->geometry();
        QCOMPARE(first.width(), first.height());
        // right() is the last pixel inside the cell, so the gap is x - right - 1.
        QCOMPARE(second.x() - first.right() - 1, 8);
        QCOMPARE(grid.addButton()->geometry().y(), first.y());
        QVERIFY(grid.addButton()->geometry().x() > grid.cells()[2]->geometry().x());
        // One row is the cell height plus 4, the same amount the remove button overhangs above the
        // cell.
        QCOMPARE(grid.heightForWidth(560), 4 + first.height());
        // Thumbnails come in decoded at cell size; a missing file shows the broken icon.
        QTRY_VERIFY(grid.allThumbnailsSettled());
        QVERIFY(grid.cells()[0]->hasThumbnail());
        QVERIFY(grid.cells()[2]->hasFailed());
        // The remove button overhangs the cell's top-right corner by 4 pixels.
        const QRect remove = grid.cells()[0]->removeButton()->geometry();
        QCOMPARE(remove.right(), first.right() + 4);
        QCOMPARE(remove.top(), first.top() - 4);
        QVERIFY(grid.cells()[0]->removeButton()->isVisible());

        QSignalSpy clicked(&grid, &BoardNoticeImageGrid::imageClicked);
        QSignalSpy removed(&grid, &BoardNoticeImageGrid::removeClicked);
        QSignalSpy added(&grid, &BoardNoticeImageGrid::addClicked);
        // The clicks hit cell 1, cell 2's remove button and the add cell. The first two signals
        // carry the index of their cell.
        QTest::mouseClick(grid.cells()[1], Qt::LeftButton);
        QTest::mouseClick(grid.cells()[2]->removeButton(), Qt::LeftButton);
        QTest::mouseClick(grid.addButton(), Qt::LeftButton);
        QCOMPARE(clicked.value(0).value(0).toInt(), 1);
        QCOMPARE(removed.value(0).value(0).toInt(), 2);
        QCOMPARE(added.size(), 1);

        // A fifth cell starts a second row.
        QList<BoardGridImage> four;
        for (int i = 0; i < 4; ++i)
            four << BoardGridImage{image(u"x%1.jpg"_s.arg(i), {20, 20}), u"x"_s};
        grid.setImages(four);
        QCOMPARE(grid.heightForWidth(560), 4 + 2 * first.height() + 8);
    }

    void fileListRowsOpenAndRemove()
    {
        BoardNoticeFileList list;
        // Rows keep the given order, so index 1 is README, a name without an extension.
        list.setNames({u"견적서.pdf"_s, u"README"_s});
        list.show();
        QCOMPARE(list.openButtons().size(), 2);
        QCOMPARE(list.openButtons()[1]->text(), u"README"_s);
        QSignalSpy opened(&list, &BoardNoticeFileList::openClicked);
        QSignalSpy removed(&list, &BoardNoticeFileList::removeClicked);
        QTest::mouseClick(list.openButtons()[1], Qt::LeftButton);
        QTest::mouseClick(list.removeButtons()[0], Qt::LeftButton);
        // Each signal carries the row of the button that was clicked: 1 for open, 0 for remove.
        QCOMPARE(opened.value(0).value(0).toInt(), 1);
        QCOMPARE(removed.value(0).value(0).toInt(), 0);
    }

    // A file name shows as stored: "&" is no shortcut mark, "<b>" no markup.
    void fileNamesShowAsStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("buttonText");
        // Every & is doubled in the button text so it shows literally, and markup is shown as
        // text. The accessible name is the name unchanged in every row.
        QTest::newRow("ampersand") << u"R&D 계획.pdf"_s << u"R&&D 계획.pdf"_s;
        QTest::newRow("two ampersands") << u"a&&b.txt"_s << u"a&&&&b.txt"_s;
        QTest::newRow("markup") << u"<b>굵게</b>.hwp"_s << u"<b>굵게</b>.hwp"_s;
        QTest::newRow("plain") << u"견적서.pdf"_s << u"견적서.pdf"_s;
    }

    void fileNamesShowAsStored()
    {
        QFETCH(QString, name);
        QFETCH(QString, buttonText);
        BoardNoticeFileList list;
        list.setNames({name});
        QCOMPARE(list.openButtons().first()->text(), buttonText);
        QCOMPARE(list.openButtons().first()->accessibleName(), name);
    }

    void pickerSeamAnswersInOrder()
    {
        // Three answers are queued and used first in, first out: a list of two paths, an empty
        // list and a Failure.
        BoardFilePicker::setNextAnswer(QStringList{u"/a.png"_s, u"/b.png"_s});
        BoardFilePicker::setNextAnswer(QStringList());
        BoardFilePicker::setNextAnswer(BoardFilePicker::Failure{});
        const auto first = QCoro::waitFor(BoardFilePicker::pick(nullptr, u"x"_s, {}));
        QCOMPARE(std::get<QStringList>(first), (QStringList{u"/a.png"_s, u"/b.png"_s}));
        QVERIFY(std::get<QStringList>(QCoro::waitFor(BoardFilePicker::pick(nullptr, u"x"_s, {}))).isEmpty());
        QVERIFY(std::holds_alternative<BoardFilePicker::Failure>(
            QCoro::waitFor(BoardFilePicker::pick(nullptr, u"x"_s, {}))));
        // After three picks every queued answer is used up.
        QVERIFY(!BoardFilePicker::hasNextAnswer());
    }

    void onlySafeTypesAreOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opensFile");
        // Only the pdf, png and txt rows are opened directly. Upper-case HWP, spreadsheets,
        // archives, executables, scripts, desktop entries and HTML are refused.
        QTest::newRow("pdf") << u"견적서.pdf"_s << true;
        QTest::newRow("picture") << u"현장.png"_s << true;
        QTest::newRow("plain text") << u"메모.txt"_s << true;
        QTest::newRow("hwp") << u"공문.HWP"_s << false;
        QTest::newRow("spreadsheet") << u"단가표.xlsx"_s << false;
        QTest::newRow("archive") << u"도면.zip"_s << false;
        QTest::newRow("program") << u"setup.exe"_s << false;
        QTest::newRow("script") << u"run.sh"_s << false;
        QTest::newRow("shortcut") << u"site.desktop"_s << false;
        QTest::newRow("web page") << u"page.html"_s << false;
    }
    void onlySafeTypesAreOpened()
    {
        QFETCH(QString, name);
        QFETCH(bool, opensFile);
        const QString path = m_dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QList<QUrl> asked;
        // The desktop handler is replaced by one that only records the url, so no real program
        // starts. It is reset to empty right after the call.
        BoardAttachmentOpener::setDesktopHandler([&asked](const QUrl &url) {
            asked << url;
            return true;
        });
        // openLocalFile succeeds in both cases. The only difference is whether the file itself or
        // its folder reaches the handler.
        QVERIFY(QCoro::waitFor(BoardAttachmentOpener::openLocalFile(path)));
        BoardAttachmentOpener::setDesktopHandler({});
        QCOMPARE(asked.size(), 1);
        // Anything else is shown in its folder, never run.
        QCOMPARE(asked.first().toLocalFile(), opensFile ? QFileInfo(path).absoluteFilePath() : QFileInfo(path).absolutePath());
    }
};

QTEST_MAIN(BoardNoticePartsTest)
#include "tst_board_notice_parts.moc"
