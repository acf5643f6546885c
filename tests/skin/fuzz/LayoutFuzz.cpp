// Fuzz target of the skin layout files: any bytes as a layout file, read as the loader reads
// it (sizes, rectangles, colours, names) and, where widgets can be made, loaded by a holder
// whose creators build a button, a static, a combo box or a slider for every control the file
// names, cutting their images out of backgrounds the store holds.
#include "platform/win/Interaction.h"
#include "platform/win/Profile.h"
#include "skin/LoadBmp.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinCbx.h"
#include "skin/SkinLayout.h"
#include "skin/SkinSlider.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"
#include "tests/skin/SkinTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <deque>

namespace {

constexpr int kMaxControls = 24;

// Boxes are answered at once and forgotten.
class CSilentInteraction : public IInteractionService {
public:
    INT_PTR RunModal(ModalRequest&) override { return IDOK; }
};

class CFuzzHolder : public CLoadBmp {
public:
    void CreateControls() override
    {
        const QString file = LayoutFile();
        for (const QString& section : GetPrivateProfileSectionNames(file)) {
            for (const QString& entry : GetPrivateProfileSection(section, file)) {
                const QString key = entry.section(QLatin1Char('='), 0, 0);
                if (!key.endsWith(skinlayout::kPosition) || m_buttons.size() + m_statics.size() + m_combos.size() +
                                                                    m_sliders.size() >= kMaxControls)
                    continue;
                const QString name = key.chopped(skinlayout::kPosition.size());
                const UINT id = UINT(100 + m_buttons.size() + m_combos.size() + m_sliders.size());
                if (section == skinlayout::kMainButtons)
                    CreateSkinButton(name, section, file, m_buttons.emplace_back(), id);
                else if (section == skinlayout::kStaticText || section == skinlayout::kInfoBox)
                    CreateSkinStatic(name, section, file, m_statics.emplace_back());
                else if (section == skinlayout::kCombo || section == skinlayout::kIPCombo)
                    CreateSkinCombo(name, section, file, m_combos.emplace_back(), id, m_combos.size() % 2);
                else if (section == skinlayout::kSlider)
                    CreateSkinSlider(name, section, file, m_sliders.emplace_back(), id);
            }
        }
    }

private:
    std::deque<CxSkinButton> m_buttons;
    std::deque<CStaticEx> m_statics;
    std::deque<CSkinCbx> m_combos;
    std::deque<CSkinSlider> m_sliders;
};

// Widgets need a QApplication: the libFuzzer driver makes one; a replay that runs under a
// plain QCoreApplication reads the file only.
bool PrepareWidgets()
{
    static bool ready = false;
    if (ready)
        return true;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_skin_layout";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    SetInteraction(std::make_unique<CSilentInteraction>());
    SkinBitmapStore& store = GetSkinBitmapStore();
    for (const char* name : {"Quit_up.bmp", "Login_E_up.bmp", "F_up.bmp", "F_over.bmp", "F_down.bmp", "F_disable.bmp"})
        store.Store(QString::fromLatin1(name), skintest::SolidBitmap(372, 310, Qt::darkCyan));
    for (const char* name : {"Th_n.bmp", "Th_o.bmp", "Th_d.bmp", "Th_x.bmp"})
        store.Store(QString::fromLatin1(name), skintest::SolidBitmap(12, 12, Qt::darkCyan));
    ready = true;
    return true;
}

void RunCreators(const QString& folder)
{
    CWnd host;
    if (!host.CreateEx(0, QString(), QStringLiteral("fuzz"), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0))
        return;
    CFuzzHolder holder;
    holder.Load(&host, QStringLiteral("/fuzz_config.ini"), folder);
    int w = 0;
    int h = 0;
    holder.GetMainWindowSize(&w, &h);
    if (w < 0 || h < 0 || w > skinlayout::kMaxExtent || h > skinlayout::kMaxExtent)
        __builtin_trap();  // the holder hands out only sizes within the limits
    host.DestroyWindow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz_config.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    FlushPrivateProfileCache();
    ReadSkinMainWindowSize(path);
    ReadSkinString(skinlayout::kMainSettings, skinlayout::kBackImageUp, path);
    for (const QString& section : GetPrivateProfileSectionNames(path)) {
        for (const QString& entry : GetPrivateProfileSection(section, path)) {
            const QString key = entry.section(QLatin1Char('='), 0, 0);
            const QString name = key.section(QLatin1Char('_'), 0, 0);
            ReadSkinControlRect(name, section, path);
            ReadSkinTextColor(name, section, path);
            ReadSkinTipText(name, section, path);
            const QString value = entry.section(QLatin1Char('='), 1);
            ParseSkinRect(value);
            ParseSkinColor(value);
            ParseSkinSize(value);
        }
    }
    if (PrepareWidgets())
        RunCreators(dir.path());
    return 0;
}
