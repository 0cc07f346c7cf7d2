// Writes both forms of a long and a one-line order into the folder given, to look at.
#include "order_print_fixture.h"

#include "screens/order/print/order_documents.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

// Saves the statement and the work order for a 60-line order and for a one-line parcel order. It
// prints each written path, or the error, to stderr and exits with 1 if any save failed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The output folder is the first argument, or the working directory when no argument is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const CompanyInfo info = OrderPrintFixture::company();
    Order parcel = OrderPrintFixture::order(1, u"261218-001"_s);
    parcel.delivery.type = u"parcel"_s;
    parcel.delivery.postCode = u"07281"_s;
    parcel.delivery.roadAddress = u"서울특별시 영등포구 선유로 70"_s;
    parcel.delivery.detailAddress = u"3층 301호"_s;
    Order longOrder = OrderPrintFixture::order(60);
    longOrder.lines[20].name =
        u"프리미엄 원목 우드 블라인드 오크 내추럴 마감 특대형 거실 창호용 주문 제작품"_s;
    longOrder.lines[20].option =
        u"좌측 조작 체인 길이 180 하단바 무게추 추가 창틀 안쪽 설치 브래킷 3개"_s;
    longOrder.memo =
        u"현장 설치일이 변경될 수 있으니 출고 전날 담당자에게 반드시 전화로 확인할 것. "
        u"거실 창 두 개는 같은 높이로 맞추고 하단바는 원목색으로 통일. 포장은 창별로 나누어 "
        u"라벨에 설치 위치를 적어주세요."_s;
    const QList<std::pair<QString, QList<Order>>> sets{{u"long"_s, {longOrder}},
                                                       {u"one"_s, {parcel}}};
    QTextStream err(stderr);
    int failures = 0;
    for (const auto &[name, orders] : sets) {
        for (const auto kind : {OrderDocuments::Kind::Statement, OrderDocuments::Kind::WorkOrder}) {
            // The files come out as long_statement.pdf, long_work_order.pdf, one_statement.pdf and
            // one_work_order.pdf.
            const QString file = QDir(folder).filePath(name
                                                       + (kind == OrderDocuments::Kind::Statement
                                                              ? u"_statement.pdf"_s
                                                              : u"_work_order.pdf"_s));
            const QString error = OrderDocuments::savePdf(kind, orders, info, file);
            err << (error.isEmpty() ? file : error) << '\n';
            failures += error.isEmpty() ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
