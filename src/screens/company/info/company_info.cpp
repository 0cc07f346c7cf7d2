/*
 * Builds the company information sheet from deployment settings. fromSettings reads each value
 * trimmed, or empty when the settings are not loaded or the key is unset. The two row methods pair
 * the values with their labels in display order. Business type, item and industry are fixed text
 * rather than settings.
 */
#include "screens/company/info/company_info.h"

#include "config/env_config.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString setting(const QString &key)
{
    // Unset settings leave their cells empty rather than failing the sheet.
    const EnvConfig &config = EnvConfig::instance();
    // An empty default means an unset key gives empty text, not an error.
    return config.isLoaded() ? config.value(key, QString()).trimmed() : QString();
}

} // namespace

CompanyInfo CompanyInfo::fromSettings()
{
    CompanyInfo info;
    info.businessNumber = setting(u"COMPANY_BUSINESS_NUMBER"_s);
    info.companyLegalName = setting(u"COMPANY_LEGAL_NAME"_s);
    info.representativeName = setting(u"COMPANY_REPRESENTATIVE"_s);
    info.businessAddress = setting(u"COMPANY_ADDRESS"_s);
    info.companyEmail = setting(u"COMPANY_EMAIL"_s);
    info.companyTel = setting(u"COMPANY_TEL"_s);
    info.companyMobile = setting(u"COMPANY_MOBILE"_s);
    info.companyFax = setting(u"COMPANY_FAX"_s);
    info.bankHolder = setting(u"COMPANY_BANK_HOLDER"_s);
    info.bankAccount = setting(u"COMPANY_BANK_ACCOUNT"_s);
    return info;
}

QList<CompanyInfoRow> CompanyInfo::businessRows() const
{
    // The tax email row shows companyEmail, the same value as the contact rows' email.
    return {
        {u"businessNumber"_s, u"사업자 번호"_s, businessNumber},
        {u"companyLegalName"_s, u"회사명"_s, companyLegalName},
        {u"representativeName"_s, u"대표자"_s, representativeName},
        {u"businessType"_s, u"업태"_s, u"제조업, 도매 및 소매업"_s},
        {u"businessItem"_s, u"종목"_s, u"커튼 및 유사제품"_s},
        {u"industry"_s, u"업종"_s, u"제조업 / 커튼 및 유사 제품"_s},
        {u"businessAddress"_s, u"사업장 주소"_s, businessAddress},
        {u"taxEmail"_s, u"세금계산서 Email"_s, companyEmail},
    };
}

QList<CompanyInfoRow> CompanyInfo::contactRows() const
{
    // Holder on the first line, bank and number on the second; an unset part leaves no blank line.
    QStringList bankLines;
    // Example: a holder set and an account empty give just the holder with no trailing newline;
    // both empty give an empty cell.
    if (!bankHolder.isEmpty())
        bankLines << bankHolder;
    if (!bankAccount.isEmpty())
        bankLines << bankAccount;
    return {
        {u"companyTel"_s, u"회사 TEL"_s, companyTel},
        {u"companyMobile"_s, u"회사 모바일"_s, companyMobile},
        {u"companyFax"_s, u"회사 FAX"_s, companyFax},
        {u"companyEmail"_s, u"회사 이메일"_s, companyEmail},
        {u"bankAccount"_s, u"주 은행계좌"_s, bankLines.join(u'\n')},
    };
}
