/*
 * Builds fixed test data for the order print tests and the sample writer: a fully filled company
 * sheet, order lines generated from an index, and an order holding the first N of those lines.
 * line() cycles five product kinds over three units (sqm, m, ea), and order() appends line(0) up
 * to line(lineCount - 1) to a fixed customer and a freight delivery. Callers change the returned
 * values before printing, for example by swapping the delivery type or overwriting one line's
 * name.
 */
#pragma once

#include "screens/company/info/company_info.h"
#include "screens/order/record/order.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Orders as the form would hand them over: all three units, odd sizes, options and colours, and
// prices that show up nowhere else on a page (so a price on the production sheet is caught).
namespace OrderPrintFixture {

// Every field is non-empty, so forms that leave out unset settings show all of them here; tests
// pass CompanyInfo{} when they need the blank case.
inline CompanyInfo company()
{
    CompanyInfo info;
    info.businessNumber = u"214-86-39217"_s;
    info.companyLegalName = u"주식회사 솔마루"_s;
    info.representativeName = u"김대표"_s;
    info.businessAddress = u"경기도 김포시 대곶면 대명항로 123 솔마루 공장동"_s;
    info.companyEmail = u"tax@solmaru.kr"_s;
    info.companyTel = u"031-987-6543"_s;
    info.companyFax = u"031-987-6544"_s;
    info.bankHolder = u"주식회사 솔마루"_s;
    info.bankAccount = u"기업은행 512-038271-01-014"_s;
    return info;
}

// Example, index 3: kind 3 gives "알루미늄 레일 04", code SM-1003, colour 화이트, an empty option, qty 4,
// unit price 33,400, unit m, a width of 1244 tenths and no height.
inline OrderLine line(int index)
{
    static const QStringList names{u"우드 블라인드"_s, u"콤비 블라인드"_s, u"암막 롤스크린"_s,
                                   u"알루미늄 레일"_s, u"커튼 고리 세트"_s};
    static const QStringList colors{u"월넛"_s, u"아이보리"_s, u"차콜 그레이"_s, u"화이트"_s};
    static const QStringList options{u"좌측 조작"_s, u"우측 조작"_s, u"전동"_s, QString()};
    OrderLine line;
    const int kind = index % 5;
    // The two-digit number from index + 1 keeps every name distinct, and the tests rely on this
    // when they look up a row by its name; rightJustified does not cut a three-digit number.
    line.name = names.at(kind) + u' ' + QString::number(index + 1).rightJustified(2, u'0');
    line.code = u"SM-"_s + QString::number(1000 + index);
    line.category = u"블라인드"_s;
    line.color = colors.at(index % colors.size());
    // Every fourth line (index % 4 == 3) gets an empty option.
    line.option = options.at(index % options.size());
    line.qty = 1 + index % 7;
    line.unitPrice = 31'300 + 700 * index; // never a multiple of 1,000
    // With this minimum, the oneLine cases show a 0.3㎡ line billed as 1.0㎡.
    line.minTenths = 10;
    if (kind == 3) {
        line.unit = u"m"_s;
        line.widthTenths = 1205 + 13 * index;
    } else if (kind == 4) {
        // Piece lines leave width and height unset, so the forms print "-" in those cells.
        line.unit = u"ea"_s;
    } else {
        line.unit = u"sqm"_s;
        line.widthTenths = 803 + 37 * index;
        line.heightTenths = 1500 + 25 * index;
    }
    return line;
}

inline Order order(int lineCount, const QString &orderNo = u"261218-007"_s)
{
    Order order;
    order.id = 42;
    order.orderNo = orderNo;
    order.orderedAt = QDateTime(QDate(2026, 12, 18), QTime(10, 32));
    order.customer = {.name = u"한빛인테리어"_s,
                      .bizNo = u"105-87-65432"_s,
                      .rep = u"이한빛"_s,
                      .tel = u"02-555-0101"_s,
                      .managerName = u"박담당"_s,
                      .managerContact = u"010-2345-6789"_s};
    order.delivery.type = u"daesin_freight"_s;
    order.delivery.branchId = u"b1"_s;
    order.delivery.branchCode = u"A12"_s;
    order.delivery.branch = u"강서지점"_s;
    order.delivery.receiverName = u"최수령"_s;
    order.delivery.receiverContact = u"010-9876-5432"_s;
    order.dueDate = QDate(2026, 12, 21);
    order.memo = u"현장 설치일 맞춰 오전 출고"_s;
    // A lineCount of 0 gives an order with no lines, which oneLine then fills by itself.
    for (int i = 0; i < lineCount; ++i)
        order.lines.append(line(i));
    return order;
}

} // namespace OrderPrintFixture
