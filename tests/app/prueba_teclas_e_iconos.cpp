// Menus reachable from the keyboard and the toolbar pictures of the main window's actions.
#include "app/forms/iconos_acciones.h"
#include "app/forms/imagenes_menu.h"
#include "app/teclas_menu.h"
#include "widgets/apariencia_programa.h"
#include "support/qt_gtest.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QIcon>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dravolt;

TEST(TeclasMenu, UnMnemonicoDistintoPorEntrada)
{
    struct Caso {
        QStringList captions;
        QStringList esperados;
    };
    const Caso casos[] = {
        {{"Archivo", "Ayuda", "Datos"}, {"&Archivo", "A&yuda", "&Datos"}},
        // A caption's own mark is kept and its letter taken first.
        {{"Camiones", "&Choferes", "Ciudades"}, {"C&amiones", "&Choferes", "C&iudades"}},
        // "&&" is a literal ampersand, never a mark.
        {{"Carga && Descarga", "Clientes"}, {"&Carga && Descarga", "C&lientes"}},
        // Accented letters are skipped for the next plain one; digits count.
        {{"Áreas", "Año 2024"}, {"Á&reas", "&Año 2024"}},
        {{"ab", "ab", "ab"}, {"&ab", "a&b", "ab"}},          // no free letter: none
        {{"", "1 copia"}, {"", "&1 copia"}},
        // Two entries that bring the same mark: the later one gets a free letter.
        {{"En&víos a DNA", "Impresión", "&Voucher"}, {"En&víos a DNA", "&Impresión", "V&oucher"}},
        {{"&Datos", "&Documentos && Listados"}, {"&Datos", "D&ocumentos && Listados"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(con_mnemonicos(c.captions), c.esperados) << c.captions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(mnemonico_de(QStringLiteral("A&yuda")), QLatin1Char('y'));
    EXPECT_TRUE(mnemonico_de(QStringLiteral("A && B")).isNull());
}

// Every toolbar button of the menu tables a new installation starts with has a picture of
// its own in the table, and the icon theme the install script brings has it.
TEST(IconosAcciones, CadaBotonDeLaBarraTieneSuIcono)
{
    QFile f(QStringLiteral(DRAVOLT_SOURCE_DIR "/db/dna/20_menu.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(f.readAll());
    static const QRegularExpression boton(QStringLiteral("'([^']*)', 'TToolButton'"));
    int botones = 0;
    elijo_tema_iconos();
    const bool con_tema = QIcon::themeName() == QLatin1String("breeze");
    for (const auto& m : boton.globalMatch(sql)) {
        const QString accion = m.captured(1);
        if (accion.compare(QLatin1String("actualizo_dna"), Qt::CaseInsensitive) == 0)
            continue;   // the update button blinks between the two pictures of its image list
        ++botones;
        const QString nombre = nombre_icono_de_accion(accion);
        EXPECT_FALSE(nombre.isEmpty()) << accion.toStdString();
        EXPECT_FALSE(icono_de_accion(accion).isNull()) << accion.toStdString();
        EXPECT_EQ(nombre_icono_de_accion(accion.toUpper()), nombre);   // the name without regard to case
        if (nombre.startsWith(QLatin1String("dravolt-"))) {
            // The program's own picture, drawn for it and shipped in its resources.
            EXPECT_FALSE(archivo_icono_propio(nombre).isEmpty()) << nombre.toStdString();
            EXPECT_FALSE(icono_de_accion(accion).pixmap(32, 32).isNull()) << nombre.toStdString();
        } else if (con_tema) {
            EXPECT_TRUE(QIcon::hasThemeIcon(nombre)) << nombre.toStdString();
        }
    }
    EXPECT_GT(botones, 60);
    EXPECT_TRUE(icono_de_accion(QStringLiteral("no_existe")).isNull());
    // The top bar's buttons are all drawn in the program's own style, "Clientes" among them.
    for (const char* accion : {"menu_manifiestos", "menu_conocimientos", "menu_clientes", "menu_datos_generales", "enviar_dna"})
        EXPECT_TRUE(nombre_icono_de_accion(QLatin1String(accion)).startsWith(QLatin1String("dravolt-"))) << accion;
}

// The program's own pictures: every one drawn is in the resources and draws at the toolbars'
// size, and every picture of the three toolbar image lists draws.
TEST(IconosAcciones, LasImagenesPropiasYLasDeLasListasSeDibujan)
{
    const QStringList propias = QDir(QStringLiteral(":/dravolt/iconos")).entryList({QStringLiteral("dravolt-*.svg")});
    EXPECT_GE(propias.size(), 15);
    for (const QString& archivo : propias) {
        const QString nombre = archivo.chopped(4);
        EXPECT_EQ(archivo_icono_propio(nombre), QStringLiteral(":/dravolt/iconos/") + archivo);
        const QImage imagen = icono_por_nombre(nombre, QIcon()).pixmap(ListaImagenes::kLado, ListaImagenes::kLado).toImage();
        ASSERT_FALSE(imagen.isNull()) << nombre.toStdString();
        EXPECT_GT(imagen.pixelColor(imagen.width() / 2, imagen.height() / 2).alpha()
                      + imagen.pixelColor(imagen.width() / 2, imagen.height() * 3 / 4).alpha(),
                  0)
            << nombre.toStdString() << " draws nothing in its middle";
    }
    EXPECT_TRUE(archivo_icono_propio(QStringLiteral("dravolt-no-existe")).isEmpty());
    EXPECT_TRUE(archivo_icono_propio(QStringLiteral("document-new")).isEmpty());
    for (int lista = 1; lista <= 3; ++lista) {
        const ListaImagenes l(lista);
        for (int i = 0; i < l.Count(); ++i)
            EXPECT_FALSE(l.icono(i).pixmap(ListaImagenes::kLado, ListaImagenes::kLado).isNull()) << lista << "/" << i;
    }
}

// Outside a desktop that names its own icon theme, Breeze is taken in the variant that stays
// readable on the palette: its dark variant on a dark palette.
TEST(IconosAcciones, TemaBreezeSegunLaPaleta)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/icons/breeze-dark/index.theme")))
        GTEST_SKIP() << "Breeze no está instalado";
    const QString tema_antes = QIcon::themeName();
    const QStringList rutas_antes = QIcon::themeSearchPaths();
    const QPalette paleta_antes = QApplication::palette();
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});   // the tests move XDG_DATA_DIRS
    struct Caso {
        QColor ventana;
        const char* tema;
    };
    for (const Caso& c : {Caso{QColor(0x2a, 0x2e, 0x32), "breeze-dark"}, Caso{QColor(0xef, 0xf0, 0xf1), "breeze"}}) {
        QApplication::setPalette(QPalette(c.ventana));
        QIcon::setThemeName(QStringLiteral("tema-que-no-existe"));
        elijo_tema_iconos();
        EXPECT_EQ(QIcon::themeName(), QLatin1String(c.tema)) << c.ventana.name().toStdString();
    }
    QApplication::setPalette(paleta_antes);
    QIcon::setThemeSearchPaths(rutas_antes);
    QIcon::setThemeName(tema_antes);
}
