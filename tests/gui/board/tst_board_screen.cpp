/*
 * Drives the board screen's widgets in a test window: the notice and FAQ tabs, the export action,
 * the FAQ edit dialog, and the notice form's image grid, file list and validation. Each test
 * starts from a fresh BoardScreen. init clears queued picker answers and rebuilds the navigator
 * stack, and openScreen removes both registered controllers so they are recreated lazily. Tests
 * feed data by assigning the controllers' fields (noticeList, faqList, notice, isFixed,
 * visibility), then read the widgets that react. Other tests click widgets and read controller
 * state back. Picker and save-dialog answers are queued through static setters before the click
 * that consumes them, and the test window records every snack shown.
 */
#include "screens/board/faq/board_faq_alert_dialog.h"
#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/faq/board_faq_tab.h"
#include "screens/board/notice/board_file_picker.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/board_notice_file_list.h"
#include "screens/board/notice/board_notice_form.h"
#include "screens/board/notice/board_notice_image_grid.h"
#include "screens/board/board_screen.h"
#include "components/custom_image_viewer/custom_image_viewer.h"
#include "components/custom_image_viewer/zoomable_image_view.h"

#include "fake_http_server.h"
#include "gui_support.h"
#include "test_window.h"

#include "backend/supabase_client.h"
#include "config/env_config.h"
#include "kit/widgets/navigator.h"
#include "kit/state/registry.h"

#include "kit/widgets/list_export.h"
#include "xlsx_reader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Builds one public FAQ row whose order is id times 10, so id 2 carries order 20, which the edit
// dialog shows. The answer is the question plus a suffix, which storedTextsArePlain relies on.
QVariantMap faq(qint64 id, const QString &question)
{
    return {{u"id"_s, id}, {u"visibility"_s, u"public"_s}, {u"order"_s, id * 10},
            {u"question"_s, question}, {u"answer"_s, QString(question + u" 답"_s)}};
}

} // namespace

// The board screen, its two tabs, the FAQ dialog and the notice form driven through their
// widgets, without a backend (the client points at a closed port).
class BoardScreenTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so the window is only built in initTestCase, after the configuration and
    // registry are set up.
    std::unique_ptr<TestWindow> m_window;
    // Holds the generated images, attachment files and exported workbooks for the whole run, and
    // is removed with the test object.
    QTemporaryDir m_dir;

    // Yields null whenever another page is on top, such as the form or the viewer, so tests can
    // check which page is showing.
    BoardScreen *screen() const { return qobject_cast<BoardScreen *>(Navigator::instance().currentPage()); }
    BoardNoticeForm *form() const { return qobject_cast<BoardNoticeForm *>(Navigator::instance().currentPage()); }

    // Writes a 40x30 PNG under the given name in the temporary directory and returns its path.
    // Reusing a name overwrites the earlier file.
    QString image(const QString &name)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        img.save(path, "PNG");
        return path;
    }

    void openScreen()
    {
        // A blank page replaces the screen first, so the old screen is destroyed before the
        // controllers it used are removed.
        Navigator::instance().replaceAll([] { return new QWidget; });
        // After removal, find builds a new controller from the lazyPut factory, so lists and form
        // state never carry over between tests.
        Registry::instance().remove<BoardNoticeController>();
        Registry::instance().remove<BoardFaqController>();
        Navigator::instance().replaceAll([] { return new BoardScreen; });
        // The waits let the screen's first loads against the closed port finish before a test
        // starts reading widgets.
        QVERIFY(TestGui::waitForIdle());
        QTest::qWait(50);
    }

    // An edit form on a stored notice with the given images.
    void openEditForm(const QList<QVariantMap> &imgs)
    {
        // The notice and date are set before the push so the form built by push opens on an
        // existing notice with one saved file, "단가표.pdf", which the file-list tests expect to see
        // first.
        auto *c = Registry::instance().find<BoardNoticeController>();
        c->notice = QVariantMap{{u"id"_s, 7},
                                {u"date"_s, u"2024-03-05"_s},
                                {u"imgs"_s, QVariantList(imgs.begin(), imgs.end())},
                                {u"files"_s, QVariantList{QVariantMap{{u"name"_s, u"단가표.pdf"_s},
                                                                      {u"url"_s, u"x"_s},
                                                                      {u"path"_s, u"notices/files/1_0.pdf"_s}}}}};
        c->dateInput->text = u"2024-03-05"_s;
        Navigator::instance().push([] { return new BoardNoticeForm; });
        QVERIFY(form());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // STORAGE_FILE_SIZE_LIMIT_MB is 1, the limit that fileOverTheLimitIsRefusedByName crosses
        // by one byte.
        EnvConfig::instance().loadFromMap({{u"SUPABASE_URL"_s, u"http://127.0.0.1:9"_s},
                                           {u"SUPABASE_ANON_KEY"_s, u"anon"_s},
                                           {u"SUPABASE_BUCKET"_s, u"solmaru"_s},
                                           {u"STORAGE_FILE_SIZE_LIMIT_MB"_s, u"1"_s}});
        SupabaseClient::instance().initialize(u"http://127.0.0.1:9"_s, u"anon"_s);
        // Only factories are registered here, and each controller is built on its first find.
        Registry::instance().lazyPut<BoardNoticeController>();
        Registry::instance().lazyPut<BoardFaqController>();
        m_window = std::make_unique<TestWindow>(QSize(1180, 760));
        // Registers the notice form under its route name so navigation by that name can build it.
        Navigator::instance().setRoutes({{boardNoticeFormRoute.toString(), [] {
                                              return static_cast<QWidget *>(new BoardNoticeForm);
                                          }}});
    }

    void init()
    {
        // Clears any picker answer a failed earlier test left queued, so no later click consumes
        // it.
        BoardFilePicker::clearNextAnswers();
        openScreen();
        // Cleared after the screen opens, so snacks from the initial failed loads never count in a
        // test's assertions.
        m_window->clearRecords();
    }

    // The notice tab is current on open. Switching to the FAQ tab relabels the floating button and
    // swaps which tab's refresh button is visible. QTRY is used because the label may change after
    // the switch returns.
    void floatingButtonAndRefreshFollowTheTab()
    {
        BoardScreen *s = screen();
        QVERIFY(s);
        QCOMPARE(s->tabWidget()->currentIndex(), BoardScreen::noticeTabIndex);
        QCOMPARE(s->floatingButton()->text(), u"공지사항"_s);
        s->tabWidget()->setCurrentIndex(BoardScreen::faqTabIndex);
        QTRY_COMPARE(s->floatingButton()->text(), u"자주묻는질문"_s);
        auto *faqRefresh = s->findChild<QPushButton *>(u"boardFaqRefreshButton"_s);
        QVERIFY(faqRefresh->isVisible());
        QVERIFY(!s->findChild<QPushButton *>(u"boardNoticeRefreshButton"_s)->isVisible());
    }

    // The two empty-list texts differ: the notice text ends with a period and the FAQ text does
    // not, and the exact comparisons keep that difference.
    void emptyListsSayTheirOwnText()
    {
        BoardScreen *s = screen();
        QCOMPARE(s->findChild<QLabel *>(u"noticeEmptyLabel"_s)->text(), u"데이터가 없습니다."_s);
        QVERIFY(s->findChild<QLabel *>(u"noticeEmptyLabel"_s)->isVisible());
        s->tabWidget()->setCurrentIndex(BoardScreen::faqTabIndex);
        QTRY_VERIFY(s->findChild<QLabel *>(u"faqEmptyLabel"_s)->isVisible());
        QCOMPARE(s->findChild<QLabel *>(u"faqEmptyLabel"_s)->text(), u"데이터가 없습니다"_s);
    }

    // "엑셀 내보내기" on each tab writes its cards as rows: the notice's date as a real date.
    void exportsTheCardsThroughTheAction_data()
    {
        // Columns are the tab index, the export button's object name, the expected sheet name
        // (also used as the file name), and every expected cell row by row, header first.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QList<QStringList>>("expected");
        // The first notice keeps its title text as stored, leading '=' and newline included, shows
        // its visibility label and pinned mark, and has its ISO date written with a 00:00 time.
        // The second has an unknown visibility and no pin, so both cells are empty, and its
        // unparseable date stays as text.
        QTest::newRow("notices") << int(BoardScreen::noticeTabIndex) << u"boardNoticeExportButton"_s << u"공지사항"_s
                                 << QList<QStringList>{{u"분류"_s, u"제목"_s, u"고정"_s, u"날짜"_s},
                                                       {u"회원만"_s, u"=고정\n둘째 줄"_s, u"고정"_s, u"2024-03-05 00:00"_s},
                                                       {QString(), u"보통"_s, QString(), u"3월 4일"_s}};
        // The order column shows 1 and 2, while the faq helper stores orders 10 and 20.
        QTest::newRow("faqs") << int(BoardScreen::faqTabIndex) << u"boardFaqExportButton"_s << u"자주묻는질문"_s
                              << QList<QStringList>{{u"분류"_s, u"순서"_s, u"질문"_s, u"답변"_s},
                                                    {u"공개"_s, u"1"_s, u"첫째"_s, u"첫째 답"_s},
                                                    {u"공개"_s, u"2"_s, u"둘째"_s, u"둘째 답"_s}};
    }

    void exportsTheCardsThroughTheAction()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(QString, sheet);
        QFETCH(QList<QStringList>, expected);
        // Both controllers are filled whichever tab a row tests, so each row shows that export
        // writes only its own tab's list.
        Registry::instance().find<BoardNoticeController>()->noticeList = QList<QVariantMap>{
            {{u"id"_s, 1}, {u"is_fixed"_s, true}, {u"visibility"_s, u"member"_s}, {u"title"_s, u"=고정\n둘째 줄"_s},
             {u"date"_s, u"2024-03-05"_s}},
            {{u"id"_s, 2}, {u"is_fixed"_s, false}, {u"visibility"_s, u"odd"_s}, {u"title"_s, u"보통"_s},
             {u"date"_s, u"3월 4일"_s}}};
        Registry::instance().find<BoardFaqController>()->faqList = QList<QVariantMap>{faq(1, u"첫째"_s), faq(2, u"둘째"_s)};
        screen()->tabWidget()->setCurrentIndex(tab);
        auto *action = screen()->findChild<QPushButton *>(button);
        QTRY_VERIFY(action->isVisible());
        QCOMPARE(action->text(), u"엑셀 내보내기"_s);
        const QString path = m_dir.filePath(sheet + u".xlsx"_s);
        // Queues the path the save dialog returns, so no dialog waits for input.
        ExportSaveDialog::setNextAnswer(path);
        // Cleared right before the click so the success snack is the only one recorded.
        m_window->clearRecords();
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_COMPARE(m_window->snacks, (QList<QStringList>{{u"Success"_s, u"엑셀 파일을 저장했습니다."_s}}));
        // readXlsx returns one object per sheet, each with a name and a rows array.
        const QJsonArray book = readXlsx(path);
        QCOMPARE(book.at(0).toObject().value(u"name"_s).toString(), sheet);
        const QJsonArray rows = book.at(0).toObject().value(u"rows"_s).toArray();
        QCOMPARE(rows.size(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < expected.at(r).size(); ++c)
                QCOMPARE(xlsxValue(rows, r, c), expected.at(r).at(c));
        if (tab == BoardScreen::noticeTabIndex) {
            // The date cell has type "date", and the title starting with '=' has type "s", so it
            // is stored as a string rather than a formula.
            QCOMPARE(xlsxCell(rows, 1, 3).value(u"type"_s).toString(), u"date"_s);
            QCOMPARE(xlsxCell(rows, 1, 1).value(u"type"_s).toString(), u"s"_s);
        }
    }

    // Rows are checked right after the assignment with no wait, so the list rebuilds as soon as
    // noticeList is set. A pinned title gets the pin prefix, "member" maps to a label, and an
    // unknown code gives an empty label.
    void noticeRowsShowPinAndLabel()
    {
        auto *c = Registry::instance().find<BoardNoticeController>();
        c->noticeList = QList<QVariantMap>{
            {{u"id"_s, 1}, {u"is_fixed"_s, true}, {u"visibility"_s, u"member"_s}, {u"title"_s, u"고정"_s}, {u"date"_s, u"2024-03-05"_s}},
            {{u"id"_s, 2}, {u"is_fixed"_s, false}, {u"visibility"_s, u"odd"_s}, {u"title"_s, u"보통"_s}, {u"date"_s, u"2024-03-04"_s}}};
        // The indexes below assume findChildren returns the labels in the list's row order.
        const QList<QLabel *> titles = screen()->findChildren<QLabel *>(u"noticeTitleLabel"_s);
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles[0]->text(), u"📌 고정"_s);
        QCOMPARE(titles[1]->text(), u"보통"_s);
        const QList<QLabel *> leading = screen()->findChildren<QLabel *>(u"noticeVisibilityLabel"_s);
        QCOMPARE(leading[0]->text(), u"회원만"_s);
        QCOMPARE(leading[1]->text(), QString());
    }

    // Titles, questions and answers show as stored, never as markup.
    void storedTextsArePlain()
    {
        // The text holds tags and an ampersand, which would change if rendered as rich text.
        const QString markup = u"<b>굵게</b> & <i>기울임</i>"_s;
        Registry::instance().find<BoardNoticeController>()->noticeList = QList<QVariantMap>{
            {{u"id"_s, 1}, {u"is_fixed"_s, false}, {u"visibility"_s, u"public"_s}, {u"title"_s, markup},
             {u"date"_s, u"2024-03-05"_s}}};
        auto *c = Registry::instance().find<BoardFaqController>();
        c->faqList = QList<QVariantMap>{faq(1, markup)};
        BoardScreen *s = screen();
        s->tabWidget()->setCurrentIndex(BoardScreen::faqTabIndex);
        auto *tab = s->findChild<BoardFaqTab *>();
        // Expanding FAQ 1 is needed so its answer label is present to check.
        tab->setExpanded(1, true);
        const QList<std::pair<QString, QString>> shown{
            {u"noticeTitleLabel"_s, markup},
            {u"faqTitleLabel"_s, markup},
            {u"faqAnswerLabel"_s, markup + u" 답"_s},
        };
        for (const auto &[name, text] : shown) {
            auto *label = s->findChild<QLabel *>(name);
            QVERIFY2(label, qPrintable(name));
            // endsWith allows for text a label puts before the stored value, such as a FAQ's "Q1.
            // " numbering.
            QVERIFY2(label->text().endsWith(text), qPrintable(name));
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }

    // Rows are numbered by position in their accessible names, and expansion is tracked by FAQ id.
    // Opening one row closes the one open before.
    void oneFaqRowOpenAtATime()
    {
        auto *c = Registry::instance().find<BoardFaqController>();
        c->faqList = QList<QVariantMap>{faq(1, u"첫째"_s), faq(2, u"둘째"_s), faq(3, u"셋째"_s)};
        BoardScreen *s = screen();
        s->tabWidget()->setCurrentIndex(BoardScreen::faqTabIndex);
        auto *tab = s->findChild<BoardFaqTab *>();
        const QList<QAbstractButton *> rows = tab->findChildren<QAbstractButton *>(u"faqRowButton"_s);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2]->accessibleName(), u"Q3. 셋째"_s);
        QTest::mouseClick(rows[0], Qt::LeftButton);
        QVERIFY(tab->isExpanded(1));
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QVERIFY(!tab->isExpanded(1));
        QVERIFY(tab->isExpanded(2));
        // Collapsing changes nothing else.
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QVERIFY(!tab->isExpanded(2));
        // After collapsing, isExpanded(2) is false, yet expandedFaqId still reports 2.
        QCOMPARE(tab->expandedFaqId(), std::optional<qint64>(2));
        // After a reload rows that are gone are forgotten; the rest keep their state.
        tab->setExpanded(3, true);
        // The reload drops FAQ 3, which was open, so expandedFaqId becomes empty, and the
        // remaining rows can still be expanded.
        c->faqList = QList<QVariantMap>{faq(1, u"첫째"_s), faq(2, u"둘째"_s)};
        QCOMPARE(tab->expandedFaqId(), std::nullopt);
        tab->setExpanded(1, true);
        QVERIFY(tab->isExpanded(1));
    }

    void editButtonOpensTheDialogWithTheRow()
    {
        auto *c = Registry::instance().find<BoardFaqController>();
        c->faqList = QList<QVariantMap>{faq(1, u"첫째"_s), faq(2, u"둘째"_s)};
        BoardScreen *s = screen();
        s->tabWidget()->setCurrentIndex(BoardScreen::faqTabIndex);
        auto *tab = s->findChild<BoardFaqTab *>();
        tab->setExpanded(2, true);
        // Every row has an edit button but only the expanded row's is visible. The loop keeps the
        // last visible one it finds.
        QAbstractButton *edit = nullptr;
        for (QAbstractButton *b : tab->findChildren<QAbstractButton *>(u"faqEditButton"_s))
            if (b->isVisible())
                edit = b;
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        auto *dialog = qobject_cast<BoardFaqAlertDialog *>(Navigator::instance().currentDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), u"FAQ 수정"_s);
        // The order field shows 20, the stored order of FAQ 2 from the faq helper.
        QCOMPARE(dialog->findChild<QLineEdit *>(u"boardFaqOrderLineEdit"_s)->text(), u"20"_s);
        QVERIFY(dialog->deleteButton() && dialog->deleteButton()->isVisible());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // QTRY because the dialog leaves the navigator after the click has returned.
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
        // The floating button opens an empty dialog.
        s->floatingButton()->click();
        dialog = qobject_cast<BoardFaqAlertDialog *>(Navigator::instance().currentDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), u"FAQ 등록"_s);
        QCOMPARE(dialog->findChild<QLineEdit *>(u"boardFaqOrderLineEdit"_s)->text(), QString());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(Navigator::instance().dialogCount(), 0);
    }

    void formGridAndViewer()
    {
        const QString a = image(u"a.png"_s);
        const QString b = image(u"b.png"_s);
        // Each saved image's url is a local PNG, and its path is a storage object path.
        openEditForm({{{u"name"_s, u"a.png"_s}, {u"url"_s, a}, {u"path"_s, u"notices/imgs/1_0.png"_s}},
                      {{u"name"_s, u"b.png"_s}, {u"url"_s, b}, {u"path"_s, u"notices/imgs/1_1.png"_s}}});
        BoardNoticeForm *f = form();
        QCOMPARE(f->titleLabel()->text(), u"공지사항 수정"_s);
        // The queued PNG is picked when the add cell is clicked. cells() counts pictures only, so
        // the grid goes from 2 to 3.
        BoardFilePicker::setNextAnswer(QStringList{image(u"c.png"_s)});
        QTest::mouseClick(f->imageGrid()->addButton(), Qt::LeftButton);
        QTRY_COMPARE(f->imageGrid()->cells().size(), 3);
        QCOMPARE(m_window->snacks.last(), (QStringList{u"Success"_s, u"이미지를 성공적으로 가져왔습니다."_s}));
        // Three pictures and the add cell; the third opens the viewer at 3 / 3.
        QTest::mouseClick(f->imageGrid()->cells().at(2), Qt::LeftButton);
        // The viewer is pushed as a page. Its title counts from 1, and on the last picture it
        // shows the previous button and hides the next one.
        auto *viewer = qobject_cast<CustomImageViewer *>(Navigator::instance().currentPage());
        QVERIFY(viewer);
        QCOMPARE(viewer->findChild<QLabel *>(u"imageViewerTitleLabel"_s)->text(), u"3 / 3"_s);
        QVERIFY(viewer->findChild<QToolButton *>(u"imageViewerPreviousButton"_s)->isVisible());
        QVERIFY(!viewer->findChild<QToolButton *>(u"imageViewerNextButton"_s)->isVisible());
        // Going back pops the viewer and leaves the form current again.
        Navigator::instance().back();
        QVERIFY(form());
    }

    // Pictures come from their stored path only: an address or local path a row holds is never read.
    void rowAddressesAreNeverFetched()
    {
        // Any request sent to this server is recorded, so an empty record proves no row address
        // was fetched.
        FakeHttpServer server;
        QVERIFY(server.listen());
        const QString elsewhere = server.url() + u"/a.png"_s;
        // Row 1 has a valid storage path but an address on the server. Row 2 uses the server
        // address as its path. Row 3 has a local file as url and a path that climbs out. Pictures
        // 2 and 3 must fail, and none may reach the server.
        openEditForm({{{u"name"_s, u"a.png"_s}, {u"url"_s, elsewhere}, {u"path"_s, u"notices/imgs/1_0.png"_s}},
                      {{u"name"_s, u"b.png"_s}, {u"url"_s, elsewhere}, {u"path"_s, elsewhere}},
                      {{u"name"_s, u"c.png"_s}, {u"url"_s, image(u"c.png"_s)}, {u"path"_s, u"../c.png"_s}}});
        QCOMPARE(form()->imageGrid()->cells().size(), 3);
        QTest::mouseClick(form()->imageGrid()->cells().at(1), Qt::LeftButton);
        auto *viewer = qobject_cast<CustomImageViewer *>(Navigator::instance().currentPage());
        QVERIFY(viewer);
        QTRY_VERIFY(viewer->page(1)->hasFailed());
        QTRY_VERIFY(viewer->page(2)->hasFailed());
        // The extra wait gives any late request time to arrive before the server's record is
        // checked.
        QTest::qWait(200);
        QVERIFY(server.requests().isEmpty());
        Navigator::instance().back();
    }

    // An empty answer stands for a cancelled pick and adds no file and no snack. A Failure answer
    // adds a single fail snack.
    void cancelledPickAddsNothingAndSaysNothing()
    {
        openEditForm({});
        BoardFilePicker::setNextAnswer(QStringList());
        QTest::mouseClick(form()->findChild<QPushButton *>(u"boardNoticeAddFileButton"_s), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(form()->pickedFiles().isEmpty());
        QVERIFY(m_window->snacks.isEmpty());
        BoardFilePicker::setNextAnswer(BoardFilePicker::Failure{});
        QTest::mouseClick(form()->findChild<QPushButton *>(u"boardNoticeAddFileButton"_s), Qt::LeftButton);
        QTRY_COMPARE(m_window->snacks.size(), 1);
        QCOMPARE(m_window->snacks.last(), (QStringList{u"Fail"_s, u"파일 가져오기를 실패했습니다."_s}));
    }

    void fileOverTheLimitIsRefusedByName()
    {
        openEditForm({});
        QFile big(m_dir.filePath(u"큰 도면.zip"_s));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 1024 * 1024 + 1 = 1,048,577 bytes, one byte over 1 MiB, so the file is refused under the
        // 1 MB limit while the one-byte file is accepted.
        big.write(QByteArray(1024 * 1024 + 1, 'z'));
        big.close();
        QFile small(m_dir.filePath(u"작은.txt"_s));
        QVERIFY(small.open(QIODevice::WriteOnly));
        small.write("x");
        small.close();
        BoardFilePicker::setNextAnswer(QStringList{big.fileName(), small.fileName()});
        QTest::mouseClick(form()->findChild<QPushButton *>(u"boardNoticeAddFileButton"_s), Qt::LeftButton);
        QTRY_COMPARE(form()->pickedFiles(), QStringList{small.fileName()});
        // The fail snack names the refused file.
        QCOMPARE(m_window->snacks.last().first(), u"Fail"_s);
        QVERIFY(m_window->snacks.last().last().contains(u"큰 도면.zip"_s));
        // The saved file first, then the picked one.
        const QList<QAbstractButton *> names = form()->fileList()->openButtons();
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[0]->text(), u"단가표.pdf"_s);
        QCOMPARE(names[1]->text(), u"작은.txt"_s);
    }

    // Removing the saved image and file empties only the form's own lists. After going back, the
    // controller's stored notice compares equal to the snapshot.
    void removingThenLeavingChangesNothing()
    {
        const QString a = image(u"a.png"_s);
        openEditForm({{{u"name"_s, u"a.png"_s}, {u"url"_s, a}, {u"path"_s, u"notices/imgs/1_0.png"_s}}});
        auto *c = Registry::instance().find<BoardNoticeController>();
        const QVariantMap before = c->notice.value();
        QTest::mouseClick(form()->imageGrid()->cells().at(0)->removeButton(), Qt::LeftButton);
        QVERIFY(form()->savedImgs().isEmpty());
        QTest::mouseClick(form()->fileList()->removeButtons().at(0), Qt::LeftButton);
        QVERIFY(form()->savedFiles().isEmpty());
        Navigator::instance().back();
        QVERIFY(screen());
        QCOMPARE(c->notice.value(), before);
    }

    // The pinned box is bound both ways: a click sets isFixed on the controller, and
    // isFixed->load(false) unchecks the box.
    void pinnedToggleAndVisibilityFollowTheController()
    {
        auto *c = Registry::instance().find<BoardNoticeController>();
        screen()->floatingButton()->click();
        BoardNoticeForm *f = form();
        QVERIFY(f);
        auto *pinned = f->findChild<QAbstractButton *>(u"boardNoticeFixedCheckBox"_s);
        QVERIFY(pinned);
        QCOMPARE(pinned->accessibleName(), u"상단 고정"_s);
        QVERIFY(!pinned->isChecked());
        QTest::mouseClick(pinned, Qt::LeftButton);
        QVERIFY(c->isFixed->checked.value());
        c->isFixed->load(false);
        QVERIFY(!pinned->isChecked());

        auto *box = f->findChild<QComboBox *>(u"boardNoticeVisibilityComboBox"_s);
        QCOMPARE(box->currentData().toString(), u"public"_s);
        // The last item, chosen from the keyboard.
        box->setFocus();
        // End selects the drop-down's last item, whose data is "private", and the selection is
        // written to the controller's visibility value.
        QTest::keyClick(box, Qt::Key_End);
        QCOMPARE(c->visibility->value.value(), u"private"_s);
        // A stored code outside the table: the save says so under the drop-down.
        c->visibility->load(u"odd"_s);
        QTest::mouseClick(f->submitButton(), Qt::LeftButton);
        QTRY_COMPARE(c->visibility->errorText.value(), u"분류를 선택해주세요."_s);
        QVERIFY(f->findChild<QLabel *>(u"boardNoticeVisibilityErrorLabel"_s)->isVisible());
        QCOMPARE(c->dateInput->errorText.value(), QString());
    }

    // A new notice submitted blank gets a required-fields snack and only the date error, while the
    // title error stays empty. The form stays current.
    void incompleteNoticeShowsOnlyTheDateError()
    {
        screen()->floatingButton()->click();
        BoardNoticeForm *f = form();
        QVERIFY(f);
        QCOMPARE(f->titleLabel()->text(), u"공지사항 등록"_s);
        QTest::mouseClick(f->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_window->snacks.isEmpty());
        QCOMPARE(m_window->snacks.last(), (QStringList{u"공지사항"_s, u"필수 입력값을 채워주세요."_s}));
        auto *c = Registry::instance().find<BoardNoticeController>();
        QCOMPARE(c->dateInput->errorText.value(), u"날짜를 선택해주세요"_s);
        QCOMPARE(c->titleInput->errorText.value(), QString());
        QVERIFY(f->findChild<QLabel *>(u"boardNoticeDateErrorLabel"_s)->isVisible());
        QVERIFY(form());
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order, calling init
// before each test.
QTEST_MAIN(BoardScreenTest)
#include "tst_board_screen.moc"
