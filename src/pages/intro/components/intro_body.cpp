/*
 * Builds the intro page's login form: logo, title, ID and password fields bound to the
 * controller's field states, a remember-ID toggle and a login button. The controller holds all
 * state. Clicks call its toggles or loginAction, and property notifiers on isPwdHidden and
 * isAdminIdSaved redraw the password echo mode, the eye icon and the checkbox whenever those
 * values change. The eye is also redrawn on style, palette and theme changes, so its colour
 * follows the line edit's text colour.
 */
#include "pages/intro/components/intro_body.h"

#include "kit/widgets/labeled_text_field.h"
#include "pages/intro/components/intro_no_whitespace_validator.h"
#include "pages/intro/controller/intro_controller.h"
#include "pages/intro/intro_assets.h"
#include "themes/theme_mode.h"
#include "ui/svg_icon.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Teal tints the logo and the checked box, light teal tints the unchecked box, and grey is the
// eye's colour when the palette gives no valid text colour.
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kLightTeal(0xE0, 0xF2, 0xF1);
const QColor kGrey(0x9E, 0x9E, 0x9E);
// The logo label's fixed pixel height, which is also the height asked of the tinted logo.
constexpr int kLogoHeight = 64;

// A labelled field whose line edit takes no white space; names end in LineEdit and ErrorLabel.
LabeledTextField *credentialField(const QString &label, const QString &hint, TextFieldState *state,
                                  const QString &name, QWidget *parent)
{
    auto *field = new LabeledTextField(label, state, parent);
    field->setHint(hint);
    QLineEdit *edit = field->lineEdit();
    // For example, name "adminId" gives adminIdLineEdit and adminIdErrorLabel.
    edit->setObjectName(name + u"LineEdit"_s);
    field->errorLabel()->setObjectName(name + u"ErrorLabel"_s);
    // The validator is parented to the line edit, so it is deleted with it.
    edit->setValidator(new IntroNoWhitespaceValidator(edit));
    return field;
}
} // namespace

IntroBody::IntroBody(IntroController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    // Runs before anything below renders the logo or icons.
    ensureIntroAssets();
    setObjectName(u"introBody"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_logo = new QLabel(this);
    m_logo->setObjectName(u"logoLabel"_s);
    m_logo->setAccessibleName(u"솔마루"_s);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFixedHeight(kLogoHeight);
    // The label must exist before this call, because the call sets the label's pixmap.
    renderLogo();
    layout->addWidget(m_logo);
    layout->addSpacing(16);

    auto *title = new QLabel(u"블라인드/커튼 주문관리 프로그램"_s, this);
    title->setObjectName(u"titleLabel"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    // Starts from the label's own font and changes only its pixel size and weight.
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(32);

    m_idField = credentialField(u"아이디"_s, u"아이디를 입력하세요"_s, controller->adminIdField(),
                                u"adminId"_s, this);
    // Enter in the ID field does not log in; only the password field's Enter does.
    layout->addWidget(m_idField);
    layout->addSpacing(16);

    m_pwdField = credentialField(u"비밀번호"_s, u"비밀번호를 입력하세요"_s, controller->adminPwdField(),
                                 u"adminPwd"_s, this);
    QLineEdit *pwdEdit = m_pwdField->lineEdit();
    // Hidden characters show as "•" whatever the style would pick.
    pwdEdit->setStyleSheet(u"QLineEdit { lineedit-password-character: 8226; }"_s);
    // The trailing action starts with no icon; renderPwdHidden gives it one below.
    m_eyeAction = pwdEdit->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eyeAction->setObjectName(u"pwdVisibilityAction"_s);
    // A click only flips the controller's flag; the isPwdHidden notifier then redraws the field.
    connect(m_eyeAction, &QAction::triggered, this, [this] { m_controller->toggleIsPwdHidden(); });
    // Enter here and the login button both go through runLogin.
    connect(pwdEdit, &QLineEdit::returnPressed, this, &IntroBody::runLogin);
    layout->addWidget(m_pwdField);
    layout->addSpacing(8);

    m_rememberButton = new QToolButton(this);
    m_rememberButton->setObjectName(u"rememberIdButton"_s);
    m_rememberButton->setText(u"아이디 기억하기"_s);
    m_rememberButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_rememberButton->setAutoRaise(true);
    m_rememberButton->setCheckable(true);
    m_rememberButton->setCursor(Qt::PointingHandCursor);
    m_rememberButton->setIconSize(QSize(20, 20));
    // The controller holds the truth; a click asks it to flip and the notifier redraws.
    connect(m_rememberButton, &QToolButton::clicked, this,
            [this] { m_controller->toggleIsAdminIdSaved(); });
    auto *rememberRow = new QHBoxLayout;
    rememberRow->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the toggle to the right edge.
    rememberRow->addStretch(1);
    rememberRow->addWidget(m_rememberButton);
    layout->addLayout(rememberRow);
    layout->addSpacing(16);

    m_loginButton = new QPushButton(u"로그인"_s, this);
    m_loginButton->setObjectName(u"loginButton"_s);
    m_loginButton->setFixedHeight(48);
    m_loginButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_loginButton->setCursor(Qt::PointingHandCursor);
    connect(m_loginButton, &QPushButton::clicked, this, &IntroBody::runLogin);
    layout->addWidget(m_loginButton);

    // Each notifier is kept in a member, and destroying a QPropertyNotifier unregisters its
    // callback, so redraws stop when this body goes.
    m_pwdHiddenWatch = std::make_unique<QPropertyNotifier>(
        controller->isPwdHidden.addNotifier([this] { renderPwdHidden(); }));
    m_rememberWatch = std::make_unique<QPropertyNotifier>(
        controller->isAdminIdSaved.addNotifier([this] { renderRemember(); }));
    // Notifiers fire only on later changes, so the starting state is drawn here once.
    renderPwdHidden();
    renderRemember();
    // The eye follows the text colour, which the theme sets once it is applied.
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this,
            &IntroBody::renderPwdHidden, Qt::QueuedConnection);
}

IntroBody::~IntroBody() = default;

void IntroBody::runLogin()
{
    // The controller may go with the page when login succeeds; the task holds what it needs.
    m_controller->loginAction();
}

void IntroBody::changeEvent(QEvent *event)
{
    // Style and palette changes can alter the text colour that the eye icon uses.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        renderPwdHidden();
    QWidget::changeEvent(event);
}

void IntroBody::renderLogo()
{
    m_logo->setPixmap(introTintedLogo(kLogoHeight, kTeal, devicePixelRatioF()));
}

void IntroBody::renderPwdHidden()
{
    // changeEvent can arrive before the constructor has made the eye action; there is nothing to
    // draw then.
    if (!m_eyeAction)
        return;
    const bool hidden = m_controller->isPwdHidden.value();
    // Hidden gives Password echo with the crossed eye and "비밀번호 보기". Shown gives Normal echo with
    // the open eye and "비밀번호 숨기기". The action's text names what a click will do.
    m_pwdField->lineEdit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // This reads the line edit's current palette, so a theme or palette change picks up the new
    // colour on the next redraw.
    const QColor iconColor = m_pwdField->lineEdit()->palette().color(QPalette::Text);
    m_eyeAction->setIcon(svgIcon(hidden ? u":/assets/intro/eye_crossed.svg"_s
                                        : u":/assets/intro/eye_open.svg"_s,
                                 iconColor.isValid() ? iconColor : kGrey));
    m_eyeAction->setText(hidden ? u"비밀번호 보기"_s : u"비밀번호 숨기기"_s);
    m_eyeAction->setToolTip(m_eyeAction->text());
}

void IntroBody::renderRemember()
{
    const bool on = m_controller->isAdminIdSaved.value();
    // Both the checked state and the icon come from the controller. On gives the teal filled box;
    // off gives the light-teal empty box.
    m_rememberButton->setChecked(on);
    m_rememberButton->setIcon(on ? svgIcon(u":/assets/intro/check_box_on.svg"_s, kTeal)
                                 : svgIcon(u":/assets/intro/check_box_off.svg"_s, kLightTeal));
}
