#pragma once

#include <QList>
#include <QString>

// One labelled line of the company information sheet.
struct CompanyInfoRow
{
    QString key;   // names the value, e.g. "businessNumber"
    QString label; // shown in the label column
    QString value;
};

// The sheet's values. They belong to the deployment, not to the backend, and come from the
// same .env file as the other settings.
struct CompanyInfo
{
    QString businessNumber;
    QString companyLegalName;
    QString representativeName;
    QString businessAddress;
    QString companyEmail;
    QString companyTel;
    QString companyMobile;
    QString companyFax;
    QString bankHolder;
    QString bankAccount; // bank name, a space, the account number

    static CompanyInfo fromSettings();

    // "사업자 정보" rows, in display order.
    QList<CompanyInfoRow> businessRows() const;
    // "회사 정보" rows, in display order.
    QList<CompanyInfoRow> contactRows() const;
};
