#pragma once

#include "kit/widgets/tabbed_screen.h"

#include <QPointer>

class PartnerGuestController;
class PartnerSupplierController;

// "거래처" of the main page: the tabs "회원" (not built yet), "비회원" (guests) and "공장"
// (suppliers), each list tab with its "새로고침" action and its add button. Built anew on every
// visit, so it always opens on "회원"; the lists live on in their controllers.
class PartnerScreen : public TabbedScreen
{
    Q_OBJECT

public:
    explicit PartnerScreen(QWidget *parent = nullptr);

    enum Tab { MemberTab = 0, GuestTab = 1, SupplierTab = 2 };

private:
    QPointer<PartnerGuestController> m_guests;
    QPointer<PartnerSupplierController> m_suppliers;
};
