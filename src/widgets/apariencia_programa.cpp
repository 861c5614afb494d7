/*
 * Sets up the look shared by the program's windows: Qt's own texts in Spanish, an icon theme that
 * exists, a legible selection colour, and sizes for dialogs and combo boxes. preparo_aspecto runs
 * these steps on the QApplication. The sizes are applied by an event filter on the application, so
 * forms need no code of their own, but it acts only on widgets polished or shown after it is
 * installed.
 */
#include "widgets/apariencia_programa.h"

#include "widgets/teclado_formularios.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLayout>
#include <QLibraryInfo>
#include <QPalette>
#include <QScreen>
#include <QTranslator>

#include <algorithm>
#include <cmath>

namespace dravolt {

namespace {

bool cargo_traduccion(QApplication& app, const QLocale& locale)
{
    auto* qt = new QTranslator(&app);
    // QTranslator tries shorter names by itself, so a regional locale such as es_UY can be served
    // by qtbase_es. The translator must stay alive while installed, hence the application as its
    // parent.
    if (!qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QApplication::installTranslator(qt);
    return true;
}

bool tema_instalado(const QString& nombre)
{
    // "hicolor" is the standard fallback theme, so having only that one counts as having no theme.
    if (nombre.isEmpty() || nombre == QLatin1String("hicolor"))
        return false;
    for (const QString& carpeta : QIcon::themeSearchPaths())
        if (QFileInfo::exists(QDir(carpeta).filePath(nombre + QStringLiteral("/index.theme"))))
            return true;
    return false;
}

}  // namespace

bool instalo_traducciones_qt(QApplication& app, const QLocale& locale)
{
    if (locale.language() == QLocale::Spanish && cargo_traduccion(app, locale))
        return true;
    // Reached for other languages too, so Qt's own buttons are in Spanish whatever the desktop's
    // language.
    return cargo_traduccion(app, QLocale(QLocale::Spanish, QLocale::Uruguay));
}

void elijo_tema_iconos()
{
    if (tema_instalado(QIcon::themeName()))
        return;
    // Breeze's action icons are drawn in the text colour of its light or its dark variant: the
    // variant follows the palette, so that they stay readable on a dark desktop.
    const bool oscuro = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    const QString breeze = QStringLiteral("breeze");
    const QString variante = oscuro ? QStringLiteral("breeze-dark") : breeze;
    if (tema_instalado(variante))
        QIcon::setThemeName(variante);
    else if (tema_instalado(breeze))
        QIcon::setThemeName(breeze);
    // Supplies the icons that the chosen theme lacks. A desktop theme that is already installed
    // returns earlier and keeps its own fallback.
    QIcon::setFallbackThemeName(breeze);
}

double contraste_colores(const QColor& a, const QColor& b)
{
    auto luminancia = [](const QColor& c) {
        // The relative luminance of WCAG: each channel is made linear before weighting. The result
        // goes from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05), and the
        // order of the arguments does not matter.
        auto canal = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
    };
    const double la = luminancia(a);
    const double lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ajusto_paleta_seleccion(QApplication& app)
{
    Q_UNUSED(app);
    QPalette p = QApplication::palette();
    QColor fondo = p.color(QPalette::Active, QPalette::Highlight);
    QColor texto = p.color(QPalette::Active, QPalette::HighlightedText);
    if (contraste_colores(fondo, texto) < kContrasteLegible) {
        // Dark text on a light highlight grows darker, light text on a dark one lighter.
        const bool texto_claro = texto.lightnessF() >= 0.5;
        // Only the highlight moves, darker under light text and lighter under dark text, by about
        // a tenth per step; the text colour is kept. The count ends the loop when no step helps.
        for (int i = 0; i < 30 && contraste_colores(fondo, texto) < kContrasteLegible; ++i)
            fondo = texto_claro ? fondo.darker(110) : fondo.lighter(110);
        // Needed because lighter() multiplies the brightness: a black highlight stays black
        // through all 30 steps. Dark text then ends as black on pale blue, light text as white on
        // dark blue.
        if (contraste_colores(fondo, texto) < kContrasteLegible) {
            texto = texto_claro ? QColor(Qt::white) : QColor(Qt::black);
            fondo = texto_claro ? QColor(0, 70, 140) : QColor(200, 225, 255);
        }
    }
    // Both groups get the same pair, so a selection stays legible when its window loses the focus.
    // The disabled colours are left alone.
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, fondo);
        p.setColor(g, QPalette::HighlightedText, texto);
    }
    QApplication::setPalette(p);
}

namespace {

// Sits on the application and so sees the events of its objects; the cheap test of the event type
// comes before the casts.
class AjusteFormularios : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Polish) {
            if (auto* combo = qobject_cast<QComboBox*>(objeto))
                ajusto_combo(combo);
        } else if (evento->type() == QEvent::Show) {
            if (auto* dialogo = qobject_cast<QDialog*>(objeto))
                ajusto_dialogo(dialogo);
        }
        // The event is only observed; returning true would keep it from the widget.
        return false;
    }

private:
    static void ajusto_dialogo(QDialog* d)
    {
        // A layout that fixes the size would undo the minimum width: it only keeps the dialog
        // from shrinking below what its contents need.
        if (QLayout* l = d->layout(); l && l->sizeConstraint() == QLayout::SetFixedSize) {
            l->setSizeConstraint(QLayout::SetMinimumSize);
            // Applies the new constraint at once, so that the minimum width read below is up to
            // date.
            l->activate();
        }
        const int titulo = ancho_para_titulo(d);
        // The minimum is only ever raised: with a title needing 420, a minimum of 300 becomes 420
        // and a width of 350 grows to 420. A dialog whose maximum is narrower than its title is
        // left as it is.
        if (d->minimumWidth() < titulo && d->maximumWidth() >= titulo) {
            d->setMinimumWidth(titulo);
            if (d->width() < titulo)
                d->resize(titulo, d->height());
        }
        // Comes last because the title may just have widened the dialog. One of 1200x900 on a free
        // area of 1024x700 is asked to become 1024x700; the minimum is bounded too, so it cannot
        // push the request past the screen.
        if (const QScreen* pantalla = d->screen()) {
            const QSize libre = pantalla->availableGeometry().size();
            if (d->width() > libre.width() || d->height() > libre.height())
                d->resize(d->size().boundedTo(libre).expandedTo(d->minimumSize().boundedTo(libre)));
        }
    }
};

}  // namespace

void ajusto_combo(QComboBox* combo)
{
    // The mark keeps a repeated call from connecting the tooltip a second time.
    if (combo->property("dravolt_ajustado").toBool())
        return;
    combo->setProperty("dravolt_ajustado", true);
    // The width now follows the minimum length instead of the longest entry, so a long text may be
    // cut; the tooltip shows it whole.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (combo->minimumContentsLength() < kLargoMinimoCombo)
        combo->setMinimumContentsLength(kLargoMinimoCombo);
    combo->setToolTip(combo->currentText());
    // With the combo as context, the connection ends with it and the captured pointer is not used
    // afterwards.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [combo](const QString& t) { combo->setToolTip(t); });
}

int ancho_para_titulo(const QWidget* dialogo)
{
    // The frame's icon and its three buttons take about this much beside the text.
    constexpr int kMarco = 140;
    QFont titulo = QApplication::font("QMdiSubWindowTitleBar");
    // Measured in bold, which is usually wider, so that a bold title fits too.
    titulo.setBold(true);
    return QFontMetrics(titulo).horizontalAdvance(dialogo->windowTitle()) + kMarco;
}

void ajusto_formularios(QApplication& app)
{
    if (app.property("dravolt_ajuste_formularios").toBool())
        return;
    app.setProperty("dravolt_ajuste_formularios", true);
    // Owned by the application. The property above keeps a second filter from repeating the work.
    app.installEventFilter(new AjusteFormularios(&app));
}

void preparo_aspecto(QApplication& app)
{
    instalo_traducciones_qt(app);
    elijo_tema_iconos();
    ajusto_paleta_seleccion(app);
    ajusto_formularios(app);
    instalo_teclado_formularios(app);
}

void marco_celdas(QAbstractItemView* vista)
{
    // Replaces any style sheet the view had. The selection takes its colours from the palette, so
    // it follows what ajusto_paleta_seleccion set.
    vista->setStyleSheet(QStringLiteral(
        "QTreeView::item { border: 1px solid #d9d9d9; }"
        "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
}

}  // namespace dravolt
