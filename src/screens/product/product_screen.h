#pragma once

#include "kit/widgets/tabbed_screen.h"

class ProductTab;

// The catalogue and price list: a 블라인드 and a 커튼 tab, each with "새로고침", "엑셀 내보내기"
// and "상품 등록" (which adds a product of that tab's kind).
class ProductScreen : public TabbedScreen
{
    Q_OBJECT

public:
    explicit ProductScreen(QWidget *parent = nullptr);

    static constexpr int blindTabIndex = 0;
    static constexpr int curtainTabIndex = 1;

    ProductTab *blindTab() const { return m_blind; }
    ProductTab *curtainTab() const { return m_curtain; }

private:
    ProductTab *m_blind = nullptr;
    ProductTab *m_curtain = nullptr;
};
