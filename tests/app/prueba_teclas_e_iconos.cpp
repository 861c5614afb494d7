// Menus reachable from the keyboard and the toolbar pictures of the main window's actions.
#include "app/forms/iconos_acciones.h"
#include "app/teclas_menu.h"
#include "common/forms/apariencia_programa.h"
#include "support/qt_gtest.h"

#include <QFile>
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
        if (con_tema) {
            EXPECT_TRUE(QIcon::hasThemeIcon(nombre)) << nombre.toStdString();
        }
    }
    EXPECT_GT(botones, 60);
    EXPECT_TRUE(icono_de_accion(QStringLiteral("no_existe")).isNull());
}
