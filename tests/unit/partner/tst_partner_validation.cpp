/*
 * Tests the rules checkInputData applies to the supplier and guest forms, the e-mail pattern they
 * use, the cleaned values a passing check returns, unsaved-change tracking and clearing. Each rule
 * test starts from a form filled to pass, breaks one thing through a Setup function carried in the
 * data table, runs checkInputData and expects it to fail with exactly one error text set. The
 * field and errors helpers map short names to the controller's text field states and error
 * properties, adding the guest-only ones when the controller is a PartnerGuestController, so the
 * same data rows serve both forms.
 */
#include "screens/partner/common/partner_email.h"
#include "screens/partner/guest/controller/partner_guest_controller.h"
#include "screens/partner/supplier/controller/partner_supplier_controller.h"

#include "kit/state/text_field_state.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using Setup = std::function<void(PartnerController &)>;
// Registers the std::function type so QTest data columns can carry code that runs against a
// controller.
Q_DECLARE_METATYPE(Setup)

namespace {

// name must be one of the keys below; the guest-only names resolve only on a guest controller, and
// any other name gives a null pointer from QHash::value.
TextFieldState *field(PartnerController &c, const QString &name)
{
    QHash<QString, TextFieldState *> fields{
        {u"bizNo"_s, c.bizNoText},         {u"bizName"_s, c.bizNameText},
        {u"postCode"_s, c.postCodeText},   {u"roadAddress"_s, c.roadAddressText},
        {u"detail"_s, c.detailAddressText}, {u"taxEmail"_s, c.taxEmailText},
        {u"tel"_s, c.companyTelText},      {u"mobile"_s, c.companyMobileText},
        {u"fax"_s, c.companyFaxText},      {u"email"_s, c.companyEmailText},
        {u"memo"_s, c.companyMemoText},    {u"search"_s, c.searchBizNoText},
    };
    if (auto *guest = qobject_cast<PartnerGuestController *>(&c)) {
        fields.insert(u"managerName"_s, guest->managerNameText);
        fields.insert(u"managerContact"_s, guest->managerContactText);
        fields.insert(u"receiverName"_s, guest->receiverNameText);
        fields.insert(u"receiverContact"_s, guest->receiverContactText);
        fields.insert(u"parcelPostCode"_s, guest->parcelPostCodeText);
        fields.insert(u"parcelRoad"_s, guest->parcelRoadAddressText);
        fields.insert(u"parcelDetail"_s, guest->parcelDetailAddressText);
    }
    return fields.value(name);
}

Setup set(const QString &name, const QString &text)
{
    // Defers the edit: the returned function sets the named field's text once the test has built
    // and filled its controller.
    return [name, text](PartnerController &c) { field(c, name)->text = text; };
}

// Every error text of the form by its name; empty ones left out.
QMap<QString, QString> errors(PartnerController &c)
{
    QMap<QString, QProperty<QString> *> all{
        {u"statusError"_s, &c.statusError()},
        {u"searchBizNoError"_s, &c.searchBizNoError()},
        {u"postCodeError"_s, &c.postCodeError()},
        {u"roadAddressError"_s, &c.roadAddressError()},
        {u"taxEmailError"_s, &c.taxEmailError()},
        {u"companyTelError"_s, &c.companyTelError()},
        {u"companyMobileError"_s, &c.companyMobileError()},
        {u"companyFaxError"_s, &c.companyFaxError()},
        {u"companyEmailError"_s, &c.companyEmailError()},
    };
    if (auto *guest = qobject_cast<PartnerGuestController *>(&c)) {
        all.insert(u"managerNameError"_s, &guest->managerNameError());
        all.insert(u"managerContactError"_s, &guest->managerContactError());
        all.insert(u"receiverNameError"_s, &guest->receiverNameError());
        all.insert(u"receiverContactError"_s, &guest->receiverContactError());
        all.insert(u"deliveryTypeError"_s, &guest->deliveryTypeError());
        // daesinBranchError is taken as a property member, while the other errors come from
        // accessor functions.
        all.insert(u"daesinBranchError"_s, &guest->daesinBranchError);
        all.insert(u"parcelPostCodeError"_s, &guest->parcelPostCodeError());
        all.insert(u"parcelRoadAddressError"_s, &guest->parcelRoadAddressError());
    }
    QMap<QString, QString> shown;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (!it.value()->value().isEmpty())
            shown.insert(it.key(), it.value()->value());
    return shown;
}

// A supplier form that passes every rule.
void fillValidSupplier(PartnerController &c)
{
    // Phone, fax, e-mail, memo and detail address are left as a new controller has them;
    // firstBrokenRuleWinsThenTheNext shows the form passes with them untouched.
    c.status->value = u"active"_s;
    c.bizNoText->text = u"1248100998"_s;
    c.bizNameText->text = u"(주)한빛블라인드"_s;
    c.bizRepText->text = u"이한빛"_s;
    c.bizAddress = u"경기도 안산시 단원구 성곡로 120"_s;
    c.postCodeText->text = u"15588"_s;
    c.roadAddressText->text = u"경기도 안산시 단원구 성곡로 120"_s;
    c.taxEmailText->text = u"tax@hanbit.example.com"_s;
}

void fillValidGuest(PartnerGuestController &c)
{
    // Adds to the valid supplier fields a contact person, a receiver and a freight branch with id,
    // code and name, so the freight delivery passes; the parcel fields stay empty.
    fillValidSupplier(c);
    c.managerNameText->text = u"강하늘"_s;
    c.managerContactText->text = u"010-1234-5678"_s;
    c.receiverNameText->text = u"김배송"_s;
    c.receiverContactText->text = u"010-6666-5555"_s;
    c.deliveryType->value = u"daesin_freight"_s;
    c.daesinBranch = QVariantMap{{u"id"_s, u"b-1"_s}, {u"code"_s, u"3101"_s}, {u"branch"_s, u"경기 김포영업소"_s}};
}

// The rules both forms share, as (setup, error field, message) rows.
void addSharedRules()
{
    // Both address rules share one message, so only the error field tells those rows apart.
    const QString address = u"사업장 주소를 입력해주세요"_s;
    // An empty status and a code outside the known ones give the same message.
    QTest::newRow("no status") << Setup([](PartnerController &c) { c.status->value = QString(); })
                               << u"statusError"_s << u"거래상태를 선택해주세요."_s;
    QTest::newRow("unknown status") << Setup([](PartnerController &c) { c.status->value = u"closed"_s; })
                                    << u"statusError"_s << u"거래상태를 선택해주세요."_s;
    // An empty business number and a nine-digit one both report on the lookup's error, not on a
    // field of their own.
    QTest::newRow("no lookup") << set(u"bizNo"_s, QString()) << u"searchBizNoError"_s
                               << u"사업자를 조회해주세요"_s;
    QTest::newRow("nine digits") << set(u"bizNo"_s, u"124810099"_s) << u"searchBizNoError"_s
                                 << u"사업자를 조회해주세요"_s;
    // Blank space counts as no post code.
    QTest::newRow("blank post code") << set(u"postCode"_s, u"  "_s) << u"postCodeError"_s << address;
    QTest::newRow("no road address") << set(u"roadAddress"_s, QString()) << u"roadAddressError"_s
                                     << address;
    QTest::newRow("no tax e-mail") << set(u"taxEmail"_s, QString()) << u"taxEmailError"_s
                                   << u"이메일을 올바르게 입력해주세요"_s;
    QTest::newRow("bad tax e-mail") << set(u"taxEmail"_s, u"tax@hanbit"_s) << u"taxEmailError"_s
                                    << u"이메일을 올바르게 입력해주세요"_s;
    QTest::newRow("tel without hyphen") << set(u"tel"_s, u"0314"_s) << u"companyTelError"_s
                                        << u"회사 TEL를 올바르게 입력해주세요"_s;
    QTest::newRow("mobile incomplete") << set(u"mobile"_s, u"0101234567"_s)
                                       << u"companyMobileError"_s << u"회사 모바일을 올바르게 입력해주세요"_s;
    QTest::newRow("fax incomplete") << set(u"fax"_s, u"1234"_s) << u"companyFaxError"_s
                                    << u"회사 FAX를 올바르게 입력해주세요"_s;
    QTest::newRow("bad company e-mail") << set(u"email"_s, u"sales at hanbit"_s)
                                        << u"companyEmailError"_s << u"회사 이메일을 올바르게 입력해주세요"_s;
}

} // namespace

// checkInputData of both partner forms: the order of the rules, one error at a time, and the
// cleaned input map.
class PartnerValidationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emailPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << u"a@b.co"_s << true;
        QTest::newRow("dotted local, sub-domain") << u"first.last@mail.example.com"_s << true;
        QTest::newRow("upper case") << u"Tax@Example.COM"_s << true;
        QTest::newRow("quoted local part") << u"\"hong gil\"@example.com"_s << true;
        QTest::newRow("address literal") << u"ops@[192.168.0.1]"_s << true;
        QTest::newRow("hyphenated domain") << u"a-b@x-y.co.kr"_s << true;
        // Non-ASCII letters pass in the local part, while the korean domain row below fails.
        QTest::newRow("korean local part") << u"세금@example.com"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("no domain dot") << u"a@b"_s << false;
        QTest::newRow("one-letter top level") << u"a@b.c"_s << false;
        QTest::newRow("digit in top level") << u"a@x.c0m"_s << false;
        QTest::newRow("double dot") << u"a..b@x.com"_s << false;
        QTest::newRow("leading dot") << u".a@x.com"_s << false;
        QTest::newRow("space in local part") << u"a b@x.com"_s << false;
        QTest::newRow("no-break space in local part") << u"a\u00A0b@x.com"_s << false;
        QTest::newRow("underscore in domain") << u"a@x_y.com"_s << false;
        QTest::newRow("korean domain") << u"a@한글.com"_s << false;
        QTest::newRow("two at signs") << u"a@b@x.com"_s << false;
        // An address literal with three numbers fails where the four-number one above passes.
        QTest::newRow("short address literal") << u"a@[1.2.3]"_s << false;
        QTest::newRow("trailing newline") << u"a@x.com\n"_s << false;
        QTest::newRow("text after address") << u"a@x.com b"_s << false;
    }

    void emailPattern()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The text goes in exactly as given, with nothing trimmed first.
        QCOMPARE(isPartnerEmail(text), valid);
    }

    void supplierRules_data()
    {
        QTest::addColumn<Setup>("breakIt");
        QTest::addColumn<QString>("errorField");
        QTest::addColumn<QString>("message");
        addSharedRules();
    }

    void supplierRules()
    {
        QFETCH(Setup, breakIt);
        QFETCH(QString, errorField);
        QFETCH(QString, message);
        PartnerSupplierController c;
        fillValidSupplier(c);
        // Errors left from an earlier attempt go.
        c.companyTelError() = u"이전 오류"_s;
        c.statusError() = u"이전 오류"_s;
        breakIt(c);
        // Exactly one error must remain: the stale texts set above are cleared and only the broken
        // rule reports.
        QVERIFY(!c.checkInputData());
        QCOMPARE(errors(c), (QMap<QString, QString>{{errorField, message}}));
    }

    void guestRules_data()
    {
        QTest::addColumn<Setup>("breakIt");
        QTest::addColumn<QString>("errorField");
        QTest::addColumn<QString>("message");
        addSharedRules();
        // Wraps a guest-only edit as a Setup; the static_cast holds because guestRules always
        // builds a PartnerGuestController.
        const auto guest = [](std::function<void(PartnerGuestController &)> f) {
            return Setup([f](PartnerController &c) { f(static_cast<PartnerGuestController &>(c)); });
        };
        // A single space counts as no name.
        QTest::newRow("no manager") << set(u"managerName"_s, u" "_s) << u"managerNameError"_s
                                    << u"담당자명을 입력해주세요"_s;
        QTest::newRow("no manager contact") << set(u"managerContact"_s, QString())
                                            << u"managerContactError"_s << u"담당자 연락처를 올바르게 입력해주세요"_s;
        // A contact with too few digits fails with the same message as an empty one.
        QTest::newRow("manager contact incomplete") << set(u"managerContact"_s, u"0101234"_s)
                                                    << u"managerContactError"_s
                                                    << u"담당자 연락처를 올바르게 입력해주세요"_s;
        QTest::newRow("no receiver") << set(u"receiverName"_s, QString()) << u"receiverNameError"_s
                                     << u"수신자명을 입력해주세요"_s;
        QTest::newRow("no receiver contact") << set(u"receiverContact"_s, QString())
                                             << u"receiverContactError"_s << u"수신자 연락처를 올바르게 입력해주세요"_s;
        QTest::newRow("unknown delivery type")
            << guest([](PartnerGuestController &c) { c.deliveryType->value = u"truck"_s; })
            << u"deliveryTypeError"_s << u"배송유형을 올바르게 선택해주세요"_s;
        // Freight delivery needs a branch; the empty branch fails.
        QTest::newRow("freight without branch")
            << guest([](PartnerGuestController &c) { c.daesinBranch = PartnerGuestController::emptyBranch(); })
            << u"daesinBranchError"_s << u"대신화물 영업소를 선택해주세요"_s;
        // A branch with an id but no code still counts as not chosen.
        QTest::newRow("freight branch without code")
            << guest([](PartnerGuestController &c) {
                   QVariantMap b = c.daesinBranch.value();
                   b[u"code"_s] = QString();
                   c.daesinBranch = b;
               })
            << u"daesinBranchError"_s << u"대신화물 영업소를 선택해주세요"_s;
        // Switching to parcel with its fields empty reports the post code first; the next row
        // fills the post code so the road address rule reports instead.
        QTest::newRow("parcel without address")
            << guest([](PartnerGuestController &c) { c.deliveryType->value = u"parcel"_s; })
            << u"parcelPostCodeError"_s << u"배송지를 입력해주세요"_s;
        QTest::newRow("parcel without road address")
            << guest([](PartnerGuestController &c) {
                   c.deliveryType->value = u"parcel"_s;
                   c.parcelPostCodeText->text = u"35233"_s;
               })
            << u"parcelRoadAddressError"_s << u"배송지를 입력해주세요"_s;
    }

    void guestRules()
    {
        QFETCH(Setup, breakIt);
        QFETCH(QString, errorField);
        QFETCH(QString, message);
        PartnerGuestController c;
        fillValidGuest(c);
        // A stale error that must be gone afterwards unless the row's own rule sets it again.
        c.receiverContactError() = u"이전 오류"_s;
        breakIt(c);
        QVERIFY(!c.checkInputData());
        QCOMPARE(errors(c), (QMap<QString, QString>{{errorField, message}}));
    }

    void firstBrokenRuleWinsThenTheNext()
    {
        PartnerSupplierController c;
        fillValidSupplier(c);
        // Two rules broken at once: only the earlier, the post code, reports; fixing it brings out
        // the tax e-mail error, and fixing that passes and clears every error.
        c.postCodeText->text = QString();
        c.taxEmailText->text = u"nope"_s;
        QVERIFY(!c.checkInputData());
        QCOMPARE(errors(c), (QMap<QString, QString>{{u"postCodeError"_s, u"사업장 주소를 입력해주세요"_s}}));
        c.postCodeText->text = u"15588"_s;
        QVERIFY(!c.checkInputData());
        QCOMPARE(errors(c), (QMap<QString, QString>{{u"taxEmailError"_s, u"이메일을 올바르게 입력해주세요"_s}}));
        c.taxEmailText->text = u"tax@hanbit.example.com"_s;
        QVERIFY(c.checkInputData());
        QVERIFY(errors(c).isEmpty());
    }

    void supplierInputIsTrimmedWithDigitOnlyNumbers()
    {
        PartnerSupplierController c;
        fillValidSupplier(c);
        // Spaces, tabs and newlines around the business number, detail address, tax e-mail and
        // memo are trimmed.
        c.bizNoText->text = u" 1248100998 "_s;
        c.detailAddressText->text = u"  3층 "_s;
        c.taxEmailText->text = u" tax@hanbit.example.com\t"_s;
        c.bizAddress = u" 그대로 "_s;
        c.companyTelText->text = u"02-123-4567"_s;
        c.companyMobileText->text = u" 010-3456-1234 "_s;
        c.companyFaxText->text = QString();
        c.companyEmailText->text = QString();
        c.companyMemoText->text = u" 월말 정산\n"_s;
        const std::optional<Supplier> input = c.checkInputData();
        QVERIFY(input);
        QCOMPARE(input->status, u"active"_s);
        const QVariantMap biz = input->biz.toRow();
        // QVariantMap keys come back sorted, so the list is alphabetical; these eleven are every
        // biz column written.
        QCOMPARE(biz.keys(), (QStringList{u"address"_s, u"detail_address"_s, u"jongmok"_s, u"name"_s, u"no"_s,
                                          u"post_code"_s, u"rep"_s, u"road_address"_s, u"tax_email"_s,
                                          u"upjong"_s, u"uptae"_s}));
        QCOMPARE(input->biz.no, u"1248100998"_s);
        QCOMPARE(input->biz.place.detailAddress, u"3층"_s);
        QCOMPARE(input->biz.taxEmail, u"tax@hanbit.example.com"_s);
        // The lookup's address goes in as it came.
        QCOMPARE(input->biz.address, u" 그대로 "_s);
        // Hyphens and spaces are dropped from the numbers, so 02-123-4567 becomes 021234567; empty
        // fax and e-mail are written as empty strings, not left out.
        QCOMPARE(input->company.toRow(),
                 (QVariantMap{{u"tel"_s, u"021234567"_s}, {u"mobile"_s, u"01034561234"_s},
                              {u"fax"_s, QString()}, {u"email"_s, QString()}, {u"memo"_s, u"월말 정산"_s}}));
    }

    void guestInputKeepsOnlyTheChosenDelivery()
    {
        PartnerGuestController c;
        fillValidGuest(c);
        c.parcelPostCodeText->text = u"35233"_s;
        c.parcelRoadAddressText->text = u"대전광역시 서구 둔산로 100"_s;
        c.parcelDetailAddressText->text = u" 2층 "_s;
        std::optional<Guest> input = c.checkInputData();
        QVERIFY(input);
        // With freight chosen, the parcel address typed in the form is not written: the row gets
        // the empty parcel map.
        QVariantMap delivery = input->toRow().value(u"delivery"_s).toMap();
        QCOMPARE(delivery.value(u"type"_s).toString(), u"daesin_freight"_s);
        QCOMPARE(delivery.value(u"daesin_freight"_s).toMap(), c.daesinBranch.value());
        QCOMPARE(delivery.value(u"parcel"_s).toMap(), PartnerGuestController::emptyParcel());
        // Contact numbers are written as digits: 010-6666-5555 becomes 01066665555.
        QCOMPARE(delivery.value(u"receiver_contact"_s).toString(), u"01066665555"_s);
        QCOMPARE(input->company.managerContact, u"01012345678"_s);

        // Switching to parcel writes the empty branch instead, and the parcel address with its
        // detail trimmed.
        c.deliveryType->value = u"parcel"_s;
        input = c.checkInputData();
        QVERIFY(input);
        delivery = input->toRow().value(u"delivery"_s).toMap();
        QCOMPARE(delivery.value(u"daesin_freight"_s).toMap(), PartnerGuestController::emptyBranch());
        QCOMPARE(delivery.value(u"parcel"_s).toMap(),
                 (QVariantMap{{u"post_code"_s, u"35233"_s}, {u"road_address"_s, u"대전광역시 서구 둔산로 100"_s},
                              {u"detail_address"_s, u"2층"_s}}));
        // The hidden branch stays chosen in the form.
        QCOMPARE(c.daesinBranch.value().value(u"code"_s).toString(), u"3101"_s);
    }

    // Leaving the form asks while anything it holds differs from what was last loaded: every
    // field, the branch chosen in the picker and the lookup's address included.
    void unsavedChanges_data()
    {
        QTest::addColumn<Setup>("change");
        QTest::addColumn<bool>("unsaved");
        const auto guest = [](std::function<void(PartnerGuestController &)> f) {
            return Setup([f](PartnerController &c) { f(static_cast<PartnerGuestController &>(c)); });
        };
        QTest::newRow("nothing") << Setup([](PartnerController &) {}) << false;
        // Setting a field away and back to its loaded value counts as unchanged: values are
        // compared, not edits.
        QTest::newRow("typed back") << Setup([](PartnerController &c) {
            c.bizNameText->text = u"다른 이름"_s;
            c.bizNameText->text = u"하늘인테리어"_s;
        }) << false;
        // Error texts do not count as changes.
        QTest::newRow("an error alone") << Setup([](PartnerController &c) { c.taxEmailError() = u"오류"_s; }) << false;
        QTest::newRow("memo") << set(u"memo"_s, u"메모"_s) << true;
        QTest::newRow("status") << Setup([](PartnerController &c) { c.status->value = u"inactive"_s; }) << true;
        // Text in the business number lookup box counts as a change too.
        QTest::newRow("lookup field") << set(u"search"_s, u"124-81"_s) << true;
        QTest::newRow("lookup's address") << Setup([](PartnerController &c) { c.bizAddress = u"다른 주소"_s; }) << true;
        QTest::newRow("branch") << guest([](PartnerGuestController &c) {
            c.daesinBranch = QVariantMap{{u"id"_s, u"b-2"_s}, {u"code"_s, u"3102"_s}, {u"branch"_s, u"인천영업소"_s}};
        }) << true;
        QTest::newRow("delivery type") << guest([](PartnerGuestController &c) { c.deliveryType->value = u"parcel"_s; })
                                       << true;
    }

    void unsavedChanges()
    {
        QFETCH(Setup, change);
        QFETCH(bool, unsaved);
        PartnerGuestController c;
        // A sparse stored row: fields it lacks load as empty, and a change is measured from those
        // loaded values.
        const QVariantMap stored{
            {u"id"_s, 3},
            {u"status"_s, u"active"_s},
            {u"biz"_s, QVariantMap{{u"no"_s, u"1078155843"_s}, {u"name"_s, u"하늘인테리어"_s}, {u"address"_s, u"주소"_s}}},
            {u"delivery"_s, QVariantMap{{u"type"_s, u"daesin_freight"_s},
                                        {u"daesin_freight"_s, QVariantMap{{u"id"_s, u"b-1"_s}, {u"code"_s, u"3101"_s},
                                                                          {u"branch"_s, u"경기 김포영업소"_s}}}}},
        };
        c.fillGuest(stored);
        // Right after a load nothing counts as changed.
        QVERIFY(!c.hasUnsavedChanges());
        change(c);
        QCOMPARE(c.hasUnsavedChanges(), unsaved);
        // Loading again, or emptying the form, leaves nothing unsaved.
        c.fillGuest(stored);
        QVERIFY(!c.hasUnsavedChanges());
        change(c);
        c.clearGuest();
        QVERIFY(!c.hasUnsavedChanges());
    }

    void clearingEmptiesTheForm()
    {
        PartnerGuestController c;
        fillValidGuest(c);
        // Setting the stored row directly makes the form count as editing an existing guest before
        // it is cleared.
        c.guest = QVariantMap{{u"id"_s, u"x"_s}};
        c.status->value = u"inactive"_s;
        c.deliveryType->value = u"parcel"_s;
        c.searchBizNoText->text = u"124-81"_s;
        c.managerNameError() = u"오류"_s;
        c.daesinBranchError = u"오류"_s;
        QVERIFY(!c.isNew());
        c.clearGuest();
        // clearGuest also drops the stored row, so the form is new again.
        QVERIFY(c.isNew());
        QCOMPARE(c.status->value.value(), u"active"_s);
        QCOMPARE(c.deliveryType->value.value(), u"daesin_freight"_s);
        QCOMPARE(c.daesinBranch.value(), PartnerGuestController::emptyBranch());
        QCOMPARE(c.bizAddress.value(), QString());
        // A sample of shared, lookup and guest-only fields; each must be empty after clearing.
        for (const QString &name : {u"bizNo"_s, u"postCode"_s, u"taxEmail"_s, u"search"_s, u"managerName"_s,
                                   u"receiverContact"_s})
            QCOMPARE(field(c, name)->text.value(), QString());
        QVERIFY(errors(c).isEmpty());
    }
};

QTEST_MAIN(PartnerValidationTest)
#include "tst_partner_validation.moc"
