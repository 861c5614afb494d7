// Finding the spreadsheet programs of this computer and starting LibreOffice Calc, with stand-in
// programs on a PATH of the test's own (no real spreadsheet program is ever started).
#include "spreadsheets/programas_planilla.h"
#include "support/espera_prueba.h"
#include "support/qt_gtest.h"
#include "support/utiles_prueba.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// A folder standing for the PATH, where stand-in programs are put.
class RutaDePrueba {
public:
    // The variable is set from the folder's path, so m_dir must be declared before m_ruta. PATH
    // then holds this folder alone, and the computer's own programs are not found through it.
    RutaDePrueba() : m_ruta("PATH", m_dir.path()) {}

    // Writes a shell script and makes it executable, without which a PATH search passes over it.
    // Opening for writing empties the file, so calling this again with the same name changes what
    // the program does. The bodies may use just what the shell has built in, such as echo, printf
    // and test, because PATH leads nowhere else.
    QString programa(const QString& nombre, const QString& cuerpo)
    {
        const QString ruta = m_dir.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\n" + cuerpo + "\n").toUtf8());
        // The file has to be closed before it is run: until then the text may still be in the
        // buffer, and Linux refuses to execute a file that is open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return ruta;
    }
    QString archivo(const QString& nombre) const { return m_dir.filePath(nombre); }

private:
    QTemporaryDir m_dir;
    VariableMovida m_ruta;
};

// The program under test runs on its own and may still be writing when the call that started it
// returns. The file is read again and again until its last line is FIN, so a half-written list is
// not taken for the full one. Empty lines are dropped, so an empty argument would not show.
QStringList espero_lineas(const QString& archivo)
{
    QStringList lineas;
    const bool termino = espero_que([&] {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QString texto = QString::fromUtf8(f.readAll());
        if (!texto.endsWith(QLatin1String("FIN\n")))
            return false;
        lineas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return true;
    });
    // On a timeout the returned list is empty, so the caller's comparison fails as well.
    EXPECT_TRUE(termino) << "waited for the stand-in program to write FIN into " << archivo.toStdString();
    return lineas;
}

}  // namespace

TEST(ProgramasDelEquipo, CalcEsSofficeOLibreofficeEnElPath)
{
    {
        RutaDePrueba ruta;
        EXPECT_TRUE(ejecutable_calc().isEmpty());
        EXPECT_FALSE(detecto_programas().calc);
        // With libreoffice alone it is the one found; adding soffice afterwards changes the answer
        // at the next call, which shows that the result of the earlier search is not kept.
        const QString libreoffice = ruta.programa("libreoffice", "exit 0");
        EXPECT_EQ(ejecutable_calc(), libreoffice);
        const QString soffice = ruta.programa("soffice", "exit 0");
        EXPECT_EQ(ejecutable_calc(), soffice);             // soffice first
        EXPECT_TRUE(detecto_programas().calc);
    }
}

TEST(ProgramasDelEquipo, ProgramaParaXlsxSegunXdgMime)
{
    RutaDePrueba ruta;
    EXPECT_TRUE(programa_xlsx_predeterminado().isEmpty());  // no xdg-mime at all
    EXPECT_FALSE(detecto_programas().programa_xlsx);

    // Answers only the exact question about the .xlsx type.
    ruta.programa("xdg-mime",
                  "if [ \"$1\" = query ] && [ \"$2\" = default ] && "
                  "[ \"$3\" = application/vnd.openxmlformats-officedocument.spreadsheetml.sheet ]; then\n"
                  "  echo libreoffice-calc.desktop\nfi");
    EXPECT_EQ(programa_xlsx_predeterminado(), "libreoffice-calc.desktop");
    EXPECT_TRUE(detecto_programas().programa_xlsx);

    ruta.programa("xdg-mime", "exit 0");                    // no default program
    EXPECT_TRUE(programa_xlsx_predeterminado().isEmpty());
    // The name is printed and the exit code is 3, so the output alone is not enough to accept a
    // program.
    ruta.programa("xdg-mime", "echo algo.desktop; exit 3"); // a failing query counts as none
    EXPECT_TRUE(programa_xlsx_predeterminado().isEmpty());
}

TEST(ProgramasDelEquipo, CalcSeIniciaConListaDeArgumentosSinShell)
{
    RutaDePrueba ruta;
    const QString registro = ruta.archivo("argumentos.txt");
    // The script writes one argument to a line, so the recorded lines show exactly how the
    // arguments were divided. The path of the record is in single quotes for the shell that runs
    // the script.
    ruta.programa("soffice", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + registro + "'; done\n"
                             "echo FIN >> '" + registro + "'");
    const QString planilla = ruta.archivo("Listado; rm -rf $HOME `x`.xlsx");
    QString error;
    ASSERT_TRUE(abro_con_calc(planilla, &error)) << error.toStdString();
    EXPECT_EQ(espero_lineas(registro), (QStringList{"--calc", planilla, "FIN"}));
}

TEST(ProgramasDelEquipo, SinCalcNiXdgOpenNoSeAbreNada)
{
    // Nothing has been put in the folder, so both ways of opening fail, each naming the program it
    // looked for. Program 5 is not a known one; for it just the refusal is checked.
    RutaDePrueba ruta;
    QString error;
    EXPECT_FALSE(abro_con_calc(ruta.archivo("x.xlsx"), &error));
    EXPECT_EQ(error, "no se encontró soffice ni libreoffice");
    EXPECT_FALSE(abro_planilla_con_programa(0, ruta.archivo("x.xlsx"), &error));
    EXPECT_EQ(error, "no se encontró xdg-open");
    EXPECT_FALSE(abro_planilla_con_programa(5, ruta.archivo("x.xlsx"), &error));
}

TEST(ProgramasDelEquipo, ElProgramaCeroSeAbreConXdgOpen)
{
    RutaDePrueba ruta;
    const QString registro = ruta.archivo("abierto.txt");
    // printf repeats its format for each argument, so a name split at its space would give two
    // lines before FIN instead of one.
    ruta.programa("xdg-open", "printf '%s\\n' \"$@\" > '" + registro + "'; echo FIN >> '" + registro + "'");
    QString error;
    ASSERT_TRUE(abro_planilla_con_programa(0, ruta.archivo("a b.xlsx"), &error));
    EXPECT_EQ(espero_lineas(registro), (QStringList{ruta.archivo("a b.xlsx"), "FIN"}));
}
