/*
 * Unit tests for board input handling, driven by QTest data tables. They cover the visibility code
 * table, notice and FAQ form validation and the records it produces, and the date the notice
 * picker opens on. They also cover parsing FAQ order numbers, and deciding which stored notice
 * attachments a save drops, matched by path. Each validation case fills a freshly built
 * controller's fields directly, calls checkInputData, then compares the error text of every field
 * and the returned record.
 */
#include "screens/board/faq/controller/board_faq_controller.h"
#include "screens/board/notice/controller/board_notice_controller.h"
#include "screens/board/notice/controller/board_notice_date.h"
#include "screens/board/notice/controller/board_visibility.h"
#include "screens/board/notice/notice.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

NoticeAttachment entry(const QString &path)
{
    return NoticeAttachment::fromEntry(
        {{u"name"_s, path.section(u'/', -1)}, {u"url"_s, QString(u"http://x/"_s + path)}, {u"path"_s, path}});
}

} // namespace

// Validation of the notice form and the FAQ dialog, FAQ sort numbers, and which stored
// attachments a save drops.
class TestBoardInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visibilityTable()
    {
        QStringList pairs;
        for (const ChoiceItem &v : boardVisibilities())
            pairs << v.code + u'=' + v.label;
        // The table is expected to list exactly these three codes in this order, each with its
        // label.
        QCOMPARE(pairs, (QStringList{u"public=공개"_s, u"member=회원만"_s, u"private=비공개"_s}));
        // Label lookup returns an empty string for codes outside the table and is case-sensitive,
        // so "Public" does not match "public".
        QCOMPARE(boardVisibilities().label(u"secret"_s), QString());
        QCOMPARE(boardVisibilities().label(u"Public"_s), QString());
    }

    void noticeChecksInOrder_data()
    {
        QTest::addColumn<QString>("visibility");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("errors"); // visibility, date, title, content

        const QString none;
        // Checks run in field order and stop at the first failure: with a valid visibility and
        // everything else empty, only the date is flagged, not the title or content.
        QTest::newRow("all empty: only the date")
            << u"public"_s << u""_s << u""_s << u""_s
            << QStringList{none, u"날짜를 선택해주세요"_s, none, none};
        // An unknown visibility code fails first, so the empty date is never reported.
        QTest::newRow("stored code outside the table")
            << u"everyone"_s << u""_s << u""_s << u""_s
            << QStringList{u"분류를 선택해주세요."_s, none, none, none};
        // A title of only spaces and tabs counts as blank.
        QTest::newRow("blank title") << u"member"_s << u"2024-03-05"_s << u"  \t "_s << u"본문"_s
                                     << QStringList{none, none, u"제목을 입력해주세요"_s, none};
        QTest::newRow("blank content") << u"private"_s << u"2024-03-05"_s << u"제목"_s << u"\n \n"_s
                                       << QStringList{none, none, none, u"내용을 입력해주세요"_s};
        QTest::newRow("blank date") << u"public"_s << u"   "_s << u"제목"_s << u"본문"_s
                                    << QStringList{none, u"날짜를 선택해주세요"_s, none, none};
        // Surrounding whitespace is accepted and trimmed away in the produced record.
        QTest::newRow("all filled") << u"public"_s << u" 2024-03-05 "_s << u" 제목 "_s << u"\n본문\n"_s
                                    << QStringList{none, none, none, none};
    }
    void noticeChecksInOrder()
    {
        QFETCH(QString, visibility);
        QFETCH(QString, date);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QStringList, errors);
        BoardNoticeController controller;
        // Set so the test can confirm the pinned flag is carried into the record.
        controller.isFixed->checked = true;
        controller.visibility->value = visibility;
        controller.dateInput->text = date;
        controller.titleInput->text = title;
        controller.contentInput->text = content;
        // An empty optional is expected exactly when some field was flagged.
        const std::optional<QVariantMap> record = controller.checkInputData();
        QCOMPARE((QStringList{controller.visibility->errorText.value(), controller.dateInput->errorText.value(),
                              controller.titleInput->errorText.value(), controller.contentInput->errorText.value()}),
                 errors);
        const bool passes = std::all_of(errors.begin(), errors.end(), [](const QString &e) { return e.isEmpty(); });
        QCOMPARE(record.has_value(), passes);
        if (passes) {
            // Reading the record back through Notice::fromRow checks that the stored values are
            // the trimmed inputs and keep the visibility code unchanged.
            const Notice checked = Notice::fromRow(*record);
            QCOMPARE(checked.isFixed, true);
            QCOMPARE(checked.visibility, visibility);
            QCOMPARE(checked.date, date.trimmed());
            QCOMPARE(checked.title, title.trimmed());
            QCOMPARE(checked.content, content.trimmed());
        }
    }

    void pickerOpensOnTheStoredDate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("opensOn");
        // A fixed today keeps the fallback rows deterministic; it is passed explicitly to
        // noticePickerInitialDate.
        const QDate today(2026, 12, 15);
        QTest::newRow("stored date") << u"2024-03-05"_s << QDate(2024, 3, 5);
        // 2000-01-01 and 2100-01-01 are both accepted, so the allowed range includes both ends.
        QTest::newRow("first day") << u"2000-01-01"_s << QDate(2000, 1, 1);
        QTest::newRow("last day") << u"2100-01-01"_s << QDate(2100, 1, 1);
        QTest::newRow("before the range") << u"1999-12-31"_s << today;
        QTest::newRow("after the range") << u"2100-01-02"_s << today;
        QTest::newRow("not a date") << u"내일"_s << today;
        // A well-formed string naming a day that does not exist falls back to today, like text
        // that is not a date at all.
        QTest::newRow("impossible day") << u"2024-02-30"_s << today;
        // Only the full four-digit year form is read; a two-digit year falls back.
        QTest::newRow("other form") << u"24-03-05"_s << today;
        QTest::newRow("empty") << u""_s << today;
    }
    void pickerOpensOnTheStoredDate()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, opensOn);
        QCOMPARE(noticePickerInitialDate(stored, QDate(2026, 12, 15)), opensOn);
    }

    void faqOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        // The value column is only compared for valid rows; invalid rows carry 0 as a filler.
        QTest::newRow("plain") << u"7"_s << true << qint64(7);
        QTest::newRow("blanks around") << u"  7 \t"_s << true << qint64(7);
        QTest::newRow("negative") << u"-1"_s << true << qint64(-1);
        QTest::newRow("plus sign") << u"+12"_s << true << qint64(12);
        // Leading zeros are read as decimal, so "010" is ten, not eight.
        QTest::newRow("leading zeros are decimal") << u"010"_s << true << qint64(10);
        QTest::newRow("beyond 32 bits") << u"3000000000"_s << true << qint64(3000000000LL);
        QTest::newRow("64-bit maximum") << u"9223372036854775807"_s << true << std::numeric_limits<qint64>::max();
        QTest::newRow("64-bit minimum") << u"-9223372036854775808"_s << true << std::numeric_limits<qint64>::min();
        // One past the qint64 maximum is rejected rather than wrapped or clamped.
        QTest::newRow("beyond 64 bits") << u"9223372036854775808"_s << false << qint64(0);
        QTest::newRow("empty") << u""_s << false << qint64(0);
        QTest::newRow("blanks only") << u"   "_s << false << qint64(0);
        QTest::newRow("sign alone") << u"-"_s << false << qint64(0);
        QTest::newRow("letter after") << u"7a"_s << false << qint64(0);
        QTest::newRow("fraction") << u"3.5"_s << false << qint64(0);
        QTest::newRow("exponent") << u"1e3"_s << false << qint64(0);
        QTest::newRow("hex") << u"0x10"_s << false << qint64(0);
        QTest::newRow("blank inside") << u"1 2"_s << false << qint64(0);
        QTest::newRow("two signs") << u"--1"_s << false << qint64(0);
        // Only ASCII digits count; full-width digits are rejected.
        QTest::newRow("full-width digits") << u"７"_s << false << qint64(0);
        QTest::newRow("thousands separator") << u"1,000"_s << false << qint64(0);
    }
    void faqOrder()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const std::optional<qint64> parsed = parseFaqOrder(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void faqChecksInOrder_data()
    {
        QTest::addColumn<QString>("visibility");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("errors");
        const QString none;
        // With an empty visibility, the invalid order "x" is not reported because checking stops
        // at the first failing field.
        QTest::newRow("unknown visibility first") << u""_s << u"x"_s << u""_s << u""_s
                                                  << QStringList{u"분류를 선택해주세요."_s, none, none, none};
        QTest::newRow("bad order") << u"public"_s << u"3.5"_s << u""_s << u""_s
                                   << QStringList{none, u"올바른 순서를 입력해주세요."_s, none, none};
        // Surrounding blanks around the order are accepted, so the check moves on to the blank
        // question.
        QTest::newRow("only the question") << u"member"_s << u" 7 "_s << u" "_s << u" "_s
                                           << QStringList{none, none, u"질문을 입력해주세요"_s, none};
        QTest::newRow("blank answer") << u"private"_s << u"-1"_s << u"질문"_s << u"\n"_s
                                      << QStringList{none, none, none, u"답변을 입력해주세요"_s};
        // An order above the 32-bit range must still pass validation.
        QTest::newRow("passes") << u"public"_s << u"3000000000"_s << u" 질문 "_s << u" 답변 "_s
                                << QStringList{none, none, none, none};
    }
    void faqChecksInOrder()
    {
        QFETCH(QString, visibility);
        QFETCH(QString, order);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(QStringList, errors);
        BoardFaqController controller;
        controller.visibility->value = visibility;
        controller.orderInput->text = order;
        controller.questionInput->text = question;
        controller.answerInput->text = answer;
        const std::optional<QVariantMap> record = controller.checkInputData();
        QCOMPARE((QStringList{controller.visibility->errorText.value(), controller.orderInput->errorText.value(),
                              controller.questionInput->errorText.value(), controller.answerInput->errorText.value()}),
                 errors);
        const bool passes = std::all_of(errors.begin(), errors.end(), [](const QString &e) { return e.isEmpty(); });
        QCOMPARE(record.has_value(), passes);
        if (passes) {
            // The order must be stored as a 64-bit LongLong so 3000000000 survives without
            // truncation.
            QCOMPARE(record->value(u"order"_s).typeId(), QMetaType::LongLong);
            QCOMPARE(record->value(u"order"_s).toLongLong(), 3000000000LL);
            QCOMPARE(record->value(u"question"_s).toString(), u"질문"_s);
            QCOMPARE(record->value(u"answer"_s).toString(), u"답변"_s);
        }
    }

    void droppedAttachmentsMatchByPath()
    {
        // Three attachments as they would be loaded for an existing notice.
        const QList<NoticeAttachment> stored{entry(u"notices/imgs/1_0.png"_s), entry(u"notices/imgs/1_1.png"_s),
                                             entry(u"notices/imgs/1_2.png"_s)};
        // Kept entries whose name or url changed still count as the same object.
        NoticeAttachment keptC = entry(u"notices/imgs/1_2.png"_s);
        // Only the name changes; the path stays the same.
        keptC.name = u"다른 이름.png"_s;
        // Matching is by path alone and ignores the order of the kept list, so only the one path
        // absent from it, 1_1.png, is dropped.
        QCOMPARE(NoticeAttachment::droppedPaths(stored, {keptC, entry(u"notices/imgs/1_0.png"_s)}),
                 QStringList{u"notices/imgs/1_1.png"_s});
        // Keeping every stored entry drops nothing.
        QCOMPARE(NoticeAttachment::droppedPaths(stored, stored), QStringList());
        // Keeping nothing drops every stored path, the same list pathsOf gives for the stored
        // entries.
        QCOMPARE(NoticeAttachment::droppedPaths(stored, {}), NoticeAttachment::pathsOf(stored));
    }

    void nullOrMalformedColumnsReadAsNoEntries()
    {
        // A null QVariant, a variant holding nullptr and a bare string all read as no attachments
        // instead of failing.
        QVERIFY(NoticeAttachment::listFrom(QVariant()).isEmpty());
        QVERIFY(NoticeAttachment::listFrom(QVariant::fromValue(nullptr)).isEmpty());
        QVERIFY(NoticeAttachment::listFrom(u"notices/imgs/a.png"_s).isEmpty());
        // In a mixed list only the map produced by toEntry is turned into an attachment; the
        // integer and the string are skipped, giving a size of 1.
        const QVariantList mixed{entry(u"notices/imgs/a.png"_s).toEntry(), 5, u"x"_s};
        QCOMPARE(NoticeAttachment::listFrom(mixed).size(), 1);
    }
};

// Runs the tests without creating an application object, so the controllers are built with no
// QApplication present.
QTEST_APPLESS_MAIN(TestBoardInput)
#include "tst_board_input.moc"
