// Renders the form questions (delete, leave with unsaved changes) over a form dialog and a form
// page in both themes to PNG files, so a person can look at them:
// kit_screenshots OUTPUT_DIR (offscreen; not a test).

#include "gui_support.h"

#include "kit/state/bound_task.h"
#include "kit/widgets/confirm_dialog.h"
#include "kit/state/controller.h"
#include "kit/widgets/form_body.h"
#include "kit/widgets/form_scaffold.h"
#include "kit/widgets/navigator.h"
#include "kit/state/text_field_state.h"
#include "kit/widgets/window_host.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class SampleController : public Controller
{
public:
    TextFieldState *const name = field<TextFieldState>();
    TextFieldState *const date = field<TextFieldState>();

    static QCoro::Task<bool> nothing() { co_return false; }
};

FormScaffold *sampleForm(SampleController *c, FormScaffold::Kind kind)
{
    auto *form = new FormScaffold(kind, u"sample"_s, true, u"블라인드 재입고일정 수정"_s);
    FormBody *body = form->body();
    body->setContentWidth(320, 400);
    body->addLineEdit(u"Name"_s, u" 제품명"_s, c->name, u"제품명을 입력해주세요"_s);
    body->addLineEdit(u"Date"_s, u" 재입고 날짜"_s, c->date,
                      u"ex) 단종, 품절, 확인중, 01.01(목)"_s);
    form->setActions({.owner = c,
                      .submit = [] { return SampleController::nothing(); },
                      .remove = [] { return SampleController::nothing(); },
                      .refresh = {}});
    return form;
}

void shoot(QWidget *window, const QString &path)
{
    QTest::qWait(300); // layouts settle over a few event loop turns
    if (!window->grab().save(path))
        qFatal("cannot write %s", qPrintable(path));
}

template<typename T>
T *inOpenForm(const QString &name)
{
    return WindowHost::instance()->findChild<T *>(name);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s);

    for (const QString &mode : {u"light"_s, u"dark"_s}) {
        TestGui::useTheme(mode);
        WindowHost host;
        host.resize(1180, 720);
        host.show();
        SampleController c;
        Navigator::instance().replaceAll([] { return new QWidget; });

        c.name->load(u"콤비 베이직 아이보리"_s);
        c.date->load(u"품절"_s);
        runDetached(Navigator::instance().showDialog(
            [&c] { return sampleForm(&c, FormScaffold::Dialog); }));
        shoot(&host, out.filePath(u"form_%1.png"_s.arg(mode)));
        inOpenForm<QPushButton>(u"sampleDeleteButton"_s)->click();
        shoot(&host, out.filePath(u"delete_%1.png"_s.arg(mode)));
        Navigator::instance().back();

        TestGui::typeText(inOpenForm<QLineEdit>(u"sampleNameLineEdit"_s), u"콤비 베이직 그레이"_s);
        inOpenForm<QPushButton>(u"sampleCloseButton"_s)->click();
        shoot(&host, out.filePath(u"leave_%1.png"_s.arg(mode)));
        Navigator::instance().back();
        Navigator::instance().back();

        runDetached(
            Navigator::instance().push([&c] { return sampleForm(&c, FormScaffold::Page); }));
        inOpenForm<QToolButton>(u"sampleBackButton"_s)->click();
        shoot(&host, out.filePath(u"leave_page_%1.png"_s.arg(mode)));
        Navigator::instance().replaceAll([] { return new QWidget; });
    }
    return 0;
}
