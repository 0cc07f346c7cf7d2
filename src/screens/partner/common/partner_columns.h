#pragma once

#include <QString>

// The partner tables and the keys of their rows: columns, the JSON objects' keys as stored
// (snake_case) and the columns the list tabs read.
namespace PartnerColumns {
inline const QString suppliers = QStringLiteral("suppliers");
inline const QString guests = QStringLiteral("guests");

inline const QString id = QStringLiteral("id");
inline const QString createdAt = QStringLiteral("created_at");
inline const QString status = QStringLiteral("status");
inline const QString bizNo = QStringLiteral("biz_no");
inline const QString search = QStringLiteral("search");
inline const QString biz = QStringLiteral("biz");
inline const QString company = QStringLiteral("company");
inline const QString delivery = QStringLiteral("delivery");

// What the list tabs read instead of the large JSON objects; the stamp lets a late change
// message lose against a newer row read.
inline const QString supplierList = QStringLiteral("id, created_at, updated_at, biz_no, status, search");
inline const QString guestList = QStringLiteral("id, created_at, updated_at, status, search");
// A guest's number is only in biz; compared as text, as stored.
inline const QString guestBizNo = QStringLiteral("biz->>no");

// search
inline const QString searchBizNo = QStringLiteral("biz_no");
inline const QString searchBizName = QStringLiteral("biz_name");
inline const QString searchBizRep = QStringLiteral("biz_rep");
inline const QString searchCompanyTel = QStringLiteral("company_tel");
inline const QString searchCompanyMobile = QStringLiteral("company_mobile");
inline const QString searchManagerName = QStringLiteral("company_manager_name");
inline const QString searchManagerContact = QStringLiteral("company_manager_contact");

// biz
inline const QString bizNumber = QStringLiteral("no");
inline const QString bizName = QStringLiteral("name");
inline const QString bizRep = QStringLiteral("rep");
inline const QString bizUptae = QStringLiteral("uptae");
inline const QString bizJongmok = QStringLiteral("jongmok");
inline const QString bizUpjong = QStringLiteral("upjong");
inline const QString bizAddress = QStringLiteral("address");
inline const QString postCode = QStringLiteral("post_code");
inline const QString roadAddress = QStringLiteral("road_address");
inline const QString detailAddress = QStringLiteral("detail_address");
inline const QString taxEmail = QStringLiteral("tax_email");

// company
inline const QString tel = QStringLiteral("tel");
inline const QString mobile = QStringLiteral("mobile");
inline const QString fax = QStringLiteral("fax");
inline const QString email = QStringLiteral("email");
inline const QString memo = QStringLiteral("memo");
inline const QString managerName = QStringLiteral("manager_name");
inline const QString managerContact = QStringLiteral("manager_contact");

// delivery
inline const QString receiverName = QStringLiteral("receiver_name");
inline const QString receiverContact = QStringLiteral("receiver_contact");
inline const QString deliveryType = QStringLiteral("type");
inline const QString daesinFreight = QStringLiteral("daesin_freight");
inline const QString parcel = QStringLiteral("parcel");
inline const QString branchId = QStringLiteral("id");
inline const QString branchCode = QStringLiteral("code");
inline const QString branchName = QStringLiteral("branch");
} // namespace PartnerColumns
