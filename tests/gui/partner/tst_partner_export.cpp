/*
 * Drives the supplier tab's Excel export end to end against the local partner backend, then checks
 * the saved workbook, read back through readXlsx, against the table model. Each test starts from
 * init, which reseeds three suppliers, resets the registry and rebuilds a PartnerScreen on a fresh
 * navigator page showing the supplier tab. Tests therefore share no rows, no queued save answers
 * and no files. exportTo is the single path into the export: it queues the save dialog's answer,
 * clicks the button and returns the first snackbar's texts, which tests compare with the success
 * or failure pair. Failure tests then inspect the temporary folder to show that nothing was left
 * behind or overwritten.
 */
#include "partner_backend.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/partner_screen.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "kit/widgets/list_export.h"
#include "kit/widgets/navigator.h"
#include "kit/widgets/overlay.h"
#include "kit/state/registry.h"
#include "file_size_cap.h"
#include "test_window.h"
#include "xlsx_reader.h"
#include "ui/snackbar_presenter.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// "엑셀 내보내기" from the real supplier tab on the local backend, the file read back by an
// independent reader (openpyxl) and compared cell by cell with what the table shows.
class PartnerExportTest : public QObject
{
    Q_OBJECT

private:
    // Set up in initTestCase and paired with putPartnersBack in cleanupTestCase; each init clears
    // it and inserts the supplier rows again.
    PartnerBackend m_backend;
    std::unique_ptr<TestWindow> m_window;
    // A QPointer, so it reads null once the screen is destroyed elsewhere, and the delete in init
    // then does nothing.
    QPointer<PartnerScreen> m_screen;
    // Recreated in every init, so each export lands in an empty folder and the entry-list checks
    // see only what that test wrote.
    std::unique_ptr<QTemporaryDir> m_dir;


    // Looks a child up by object name under the current screen, and yields null when no screen
    // exists.
    template<typename T>
    T *find(const QString &name) const
    {
        return m_screen ? m_screen->findChild<T *>(name) : nullptr;
    }

    QTableView *view() const { return find<QTableView>(u"partnerSupplierTableView"_s); }

    // Clicks the action with the dialog answering path and waits for its snackbar.
    QStringList exportTo(const QString &path)
    {
        // Cleared first so that the wait below ends only on this export's snackbar, not on one
        // left from init or an earlier call.
        m_window->snacks.clear();
        // The next save dialog returns this path instead of asking, so the click runs without user
        // input.
        ExportSaveDialog::setNextAnswer(path);
        auto *button = find<QPushButton>(u"partnerSupplierExportButton"_s);
        // An empty list makes the caller's comparison fail, whether the button is missing, hidden
        // or labelled otherwise.
        if (!button || !button->isVisible() || button->text() != u"엑셀 내보내기"_s)
            return {};
        QTest::mouseClick(button, Qt::LeftButton);
        // Allows up to 10 seconds for the export to finish and post its snackbar; a timeout also
        // returns an empty list.
        if (!QTest::qWaitFor([this] { return !m_window->snacks.isEmpty(); }, 10000))
            return {};
        return m_window->snacks.constFirst();
    }

public Q_SLOTS:
    // Stands in for the desktop's file opener.
    void openFile(const QUrl &url) { m_opened << url; }

private:
    // Filled by openFile while the file URL handler points at this object.
    QList<QUrl> m_opened;

    // Picks the field by its visible text; only the click on the search button applies the query.
    void search(const QString &field, const QString &query)
    {
        auto *box = find<QComboBox>(u"partnerSupplierSearchFieldComboBox"_s);
        box->setCurrentIndex(box->findText(field));
        find<QLineEdit>(u"partnerSupplierSearchLineEdit"_s)->setText(query);
        QTest::mouseClick(find<QPushButton>(u"partnerSupplierSearchButton"_s), Qt::LeftButton);
    }

    // The first sheet against the table: headers, then every cell, all as text.
    void compareWithTable(const QJsonObject &sheet)
    {
        QAbstractItemModel *model = view()->model();
        const QJsonArray rows = sheet.value(u"rows"_s).toArray();
        // One header row plus one row per table row, so three table rows give four sheet rows.
        QCOMPARE(rows.size(), model->rowCount() + 1);
        QCOMPARE(rows.at(0).toArray().size(), model->columnCount());
        for (int c = 0; c < model->columnCount(); ++c) {
            // Each header cell must carry the model's horizontal header text and be bold.
            QCOMPARE(xlsxValue(rows, 0, c), model->headerData(c, Qt::Horizontal).toString());
            QVERIFY(rows.at(0).toArray().at(c).toObject().value(u"bold"_s).toBool());
        }
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QJsonObject cell = rows.at(r + 1).toArray().at(c).toObject();
                // Every body cell is stored as a string ("s"), so hyphenated numbers and text
                // starting with = come back as text, not as numbers or formulas.
                QCOMPARE(cell.value(u"type"_s).toString(), u"s"_s);
                QCOMPARE(cell.value(u"value"_s).toString(), model->index(r, c).data().toString());
            }
        // The header row is frozen by splitting at A2.
        QCOMPARE(sheet.value(u"freeze"_s).toString(), u"A2"_s);
        // The autofilter spans the header and all rows: five columns and three rows give A1:E4.
        // The single-letter arithmetic covers at most 26 columns.
        QCOMPARE(sheet.value(u"filter"_s).toString(),
                 u"A1:%1%2"_s.arg(QChar(u'A' + model->columnCount() - 1)).arg(model->rowCount() + 1));
    }

    // True only when the file opened and every byte was written; used to plant files before an
    // export.
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Returns empty bytes when the file cannot be opened, which no expected content matches.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Looks a key up on the second sheet, whose rows hold a key in column A and its value in
    // column B. Returns (none) when the key is absent, so a failing comparison shows a readable
    // value.
    QString terms(const QJsonArray &book, const QString &key) const
    {
        const QJsonArray rows = book.at(1).toObject().value(u"rows"_s).toArray();
        for (const QJsonValue &row : rows)
            if (row.toArray().at(0).toObject().value(u"value"_s).toString() == key)
                return row.toArray().at(1).toObject().value(u"value"_s).toString();
        return u"(none)"_s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // why receives the reason when the backend cannot be prepared, and the whole run stops on
        // it.
        if (!m_backend.setUpKeepingPartners(&why))
            QFAIL(qPrintable(why));
        m_window = std::make_unique<TestWindow>(QSize(1280, 720));
    }

    void cleanupTestCase() { m_backend.putPartnersBack(); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Drops any answer an earlier test queued but never used, so the answer from exportTo is
        // the only one.
        ExportSaveDialog::clearNextAnswers();
        m_backend.restoreConnection();
        m_backend.clearPartners();
        // Three suppliers. Two names share 블라인드 for the filtered row, and the second has a
        // formula-looking name and inactive status.
        m_backend.insert(u"suppliers"_s, supplierRow(u"1248100998"_s, u"(주)한빛블라인드"_s));
        m_backend.insert(u"suppliers"_s, supplierRow(u"2208162517"_s, u"=HYPERLINK(\"http://x\")"_s, u"inactive"_s));
        m_backend.insert(u"suppliers"_s, supplierRow(u"1078155843"_s, u"하늘블라인드"_s));
        // Reset before lazyPut, so the new screen gets fresh controllers that fetch the rows just
        // inserted.
        Registry::instance().reset();
        Registry::instance().lazyPut<PartnerGuestController>();
        Registry::instance().lazyPut<PartnerSupplierController>();
        // A new empty page with a margin-free layout, which will hold the screen.
        Navigator::instance().replaceAll([] {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            return page;
        });
        // Removes the previous test's screen before building a new one.
        delete m_screen;
        m_screen = new PartnerScreen;
        Navigator::instance().currentPage()->layout()->addWidget(m_screen);
        // Waits for the loading overlay to close, which means the screen's first fetches are done.
        QTRY_VERIFY(!Overlay::isShowing());
        // Index 2 is the supplier tab, which owns the export button and the table.
        m_screen->tabWidget()->setCurrentIndex(2);
        QTRY_VERIFY(view()->isVisible());
    }

    void exportsWhatTheTableShows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("rows");
        // No search shows all 3 suppliers, 블라인드 in the name matches 2, and =HYPER matches only the
        // formula-looking one.
        QTest::newRow("전체") << QString() << QString() << 3;
        QTest::newRow("filtered") << u"회사명"_s << u"블라인드"_s << 2;
        QTest::newRow("formula-looking name") << u"회사명"_s << u"=HYPER"_s << 1;
    }

    void exportsWhatTheTableShows()
    {
        QFETCH(QString, field);
        QFETCH(QString, query);
        QFETCH(int, rows);
        // An empty query skips the search, so the table keeps its full list.
        if (!query.isEmpty())
            search(field, query);
        QCOMPARE(view()->model()->rowCount(), rows);
        const QString path = m_dir->filePath(u"공장.xlsx"_s);
        // Success is the two-item snackbar of a title and a message.
        QCOMPARE(exportTo(path), (QStringList{u"Success"_s, u"엑셀 파일을 저장했습니다."_s}));
        const QJsonArray book = readXlsx(path);
        // Two sheets: the list itself, and a 조건 sheet recording which list, search and row count
        // produced it.
        QCOMPARE(book.size(), 2);
        QCOMPARE(book.at(0).toObject().value(u"name"_s).toString(), u"거래처(공장) 목록"_s);
        compareWithTable(book.at(0).toObject());
        QCOMPARE(book.at(1).toObject().value(u"name"_s).toString(), u"조건"_s);
        QCOMPARE(terms(book, u"목록"_s), u"거래처(공장) 목록"_s);
        // With no search, the recorded field reads 전체.
        QCOMPARE(terms(book, u"검색 항목"_s), field.isEmpty() ? u"전체"_s : field);
        QCOMPARE(terms(book, u"검색어"_s), query);
        // The row count carries the 건 suffix, for example 3건.
        QCOMPARE(terms(book, u"행 수"_s), u"%1건"_s.arg(rows));
        // Only the temporary's rename made the file: nothing else is left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"공장.xlsx"_s});
    }

    void keepsTwoLineCellsAndTextTypes()
    {
        const QString path = m_dir->filePath(u"a.xlsx"_s);
        QCOMPARE(exportTo(path).value(0), u"Success"_s);
        const QJsonArray rows = readXlsx(path).at(0).toObject().value(u"rows"_s).toArray();
        QStringList names;
        // Row 0 is the header, so data starts at row 1; column 1 is the name column.
        for (int r = 1; r < rows.size(); ++r)
            names << xlsxValue(rows, r, 1);
        // Names keep the table's two-line form with its line break; on failure the joined list
        // shows what came back.
        QVERIFY2(names.contains(u"(주)한빛블라인드\n(대표)"_s), qPrintable(names.join(u'|')));
        QVERIFY(names.contains(u"=HYPERLINK(\"http://x\")\n(대표)"_s));
        QStringList bizNos;
        for (int r = 1; r < rows.size(); ++r)
            bizNos << xlsxValue(rows, r, 0);
        // Business numbers are exported as the table shows them, with hyphens.
        QVERIFY(bizNos.contains(u"107-81-55843"_s));
        // A Korean character is two cells wide: the name column is wider than its longest name.
        const double nameWidth = readXlsx(path).at(0).toObject().value(u"widths"_s).toArray().at(1).toDouble();
        QVERIFY2(nameWidth >= 16, qPrintable(QString::number(nameWidth)));
    }

    void anEmptyListExportsItsHeader()
    {
        // Clearing the backend alone leaves the table as it is, so the fetch is awaited to empty
        // the controller's list.
        m_backend.clearPartners();
        QVERIFY(QCoro::waitFor(Registry::instance().find<PartnerSupplierController>()->fetchSupplierList()));
        QTRY_COMPARE(view()->model()->rowCount(), 0);
        const QString path = m_dir->filePath(u"empty.xlsx"_s);
        QCOMPARE(exportTo(path).value(0), u"Success"_s);
        const QJsonArray book = readXlsx(path);
        const QJsonArray rows = book.at(0).toObject().value(u"rows"_s).toArray();
        // Only the header row remains.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(xlsxValue(rows, 0, 0), view()->model()->headerData(0, Qt::Horizontal).toString());
        // With no rows, the count gains a note that there was nothing to export.
        QCOMPARE(terms(book, u"행 수"_s), u"0건 (내보낼 항목이 없습니다)"_s);
    }

    void openOpensTheSavedFile()
    {
        // Routes file URLs to openFile, so clicking 열기 records the URL instead of launching an
        // application.
        QDesktopServices::setUrlHandler(u"file"_s, this, "openFile");
        m_opened.clear();
        const QString path = m_dir->filePath(u"open.xlsx"_s);
        QCOMPARE(exportTo(path).value(0), u"Success"_s);
        // The snackbar still showing after the export is the one that carries the open action.
        SnackbarView *snack = SnackbarPresenter::instance().current();
        QVERIFY(snack && snack->actionButton());
        QCOMPARE(snack->actionButton()->text(), u"열기"_s);
        QCOMPARE(snack->actionButton()->accessibleName(), u"열기"_s);
        QTest::mouseClick(snack->actionButton(), Qt::LeftButton);
        // Unset before the check, so a failing comparison cannot leave the handler in place for
        // later tests.
        QDesktopServices::unsetUrlHandler(u"file"_s);
        // Exactly one open, of the saved file's local URL.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    }

    void replacesAnExistingFile()
    {
        const QString path = m_dir->filePath(u"old.xlsx"_s);
        // A file that is not a workbook sits at the target and must be replaced, not refused.
        QVERIFY(writeFile(path, "old"));
        QCOMPARE(exportTo(path).value(0), u"Success"_s);
        // Both sheets are present after the replacement.
        QCOMPARE(readXlsx(path).size(), 2);
    }

    void aFailedWriteHarmsNothing_data()
    {
        QTest::addColumn<QString>("target");
        // A folder that does not exist; a target the rename cannot replace (a folder holding a file).
        QTest::newRow("missing folder") << u"missing/list.xlsx"_s;
        QTest::newRow("unreplaceable target") << u"taken.xlsx"_s;
    }

    void aFailedWriteHarmsNothing()
    {
        QFETCH(QString, target);
        QDir dir(m_dir->path());
        // Both cases start with taken.xlsx as a folder holding one file.
        QVERIFY(dir.mkpath(u"taken.xlsx"_s));
        QVERIFY(writeFile(dir.filePath(u"taken.xlsx/kept.txt"_s), "kept"));
        // Both targets fail with the same snackbar.
        QCOMPARE(exportTo(dir.filePath(target)), (QStringList{u"Fail"_s, u"엑셀 파일 저장을 실패했습니다."_s}));
        // Nothing new appears in the folder: no temporary file, no partial workbook, and in the
        // missing-folder case no folder either.
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"taken.xlsx"_s});
        // The folder that blocked the rename keeps its file unchanged.
        QCOMPARE(readFile(dir.filePath(u"taken.xlsx/kept.txt"_s)), QByteArray("kept"));
    }

    void aFullDiskKeepsTheExistingFile()
    {
        const QString path = m_dir->filePath(u"list.xlsx"_s);
        QVERIFY(writeFile(path, "the previous export"));
        // The cap lasts only for the export, and its scope ends before the checks read any files.
        QStringList snack;
        {
            // Enough for the temporary's first bytes, not for the workbook.
            FileSizeCap cap(64);
            snack = exportTo(path);
        }
        QCOMPARE(snack, (QStringList{u"Fail"_s, u"엑셀 파일 저장을 실패했습니다."_s}));
        // The previous file is untouched, so the workbook was never written over it directly.
        QCOMPARE(readFile(path), QByteArray("the previous export"));
        // The partial temporary was removed as well.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"list.xlsx"_s});
    }

    void suggestsANameInDocuments()
    {
        // The name is the list title followed by the given date and time as yyyyMMdd_HHmm,
        // zero-padded.
        const QString path = ExportSaveDialog::suggestedPath(u"거래처(공장) 목록"_s,
                                                             QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
        QVERIFY(path.endsWith(u"/거래처(공장) 목록_20260305_0907.xlsx"_s));
        // The file is placed under the user's Documents location.
        QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }
};

// The test shows widgets, so it runs under a QApplication. The moc include supplies the Q_OBJECT
// code for this class, which is defined in a .cpp file.
QTEST_MAIN(PartnerExportTest)
#include "tst_partner_export.moc"
