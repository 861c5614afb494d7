// Choosing the spreadsheet program, showing a spreadsheet in it, and saving one into a folder.
#include "base/ajustes.h"
#include "base/reloj.h"
#include "entorno_prueba.h"
#include "lector_xlsx.h"
#include "spreadsheets/planillacalculo.h"
#include "spreadsheets/programas_planilla.h"
#include "platform/registro.h"
#include "support/enlace_ajeno_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"
#include "support/utiles_prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Saves the program choice under the TIPO setting, as text. TCeldas reads it while it is being
// built, so this has to be called before the collection is declared.
void grabo_tipo(const QString& tipo)
{
    grabo_registro_cfg(QStringLiteral("PLANILLA"), QStringLiteral("TIPO"), tipo);
}

// One row under its captions, with known results in the file: A2 holds 123, because the leading
// zero is lost without a text format, and B2 holds 45651, the day number of 25/12/2024.
void lleno(TCeldas& celdas)
{
    DatosListView d;
    d.columnas = {"Numero", "Fecha"};
    d.items = {{"0123", "25/12/2024"}};
    lleno_planilla(celdas, d);
}

// A file that cannot be opened gives an empty array, so a comparison with the expected bytes fails
// instead of passing by accident.
QByteArray contenido(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// ---- The program choice ----

TEST(EleccionPrograma, SinNadaGuardadoEsElProgramaCeroSinDetectar)
{
    // The arguments say whether there is a program for .xlsx files and whether Calc is installed.
    // Calc is the only one here, and still program 0 is taken: detection is for a saved value that
    // is not known, not for a missing one.
    ProgramasDePrueba programas(false, true);
    TCeldas celdas;
    EXPECT_EQ(celdas.Tipo, 0);
    EXPECT_EQ(programas.detecciones, 0);
    const auto l = Registro(Colmena::Usuario).leo_entero(clave_programa(), QStringLiteral("tipo_planilla"));
    EXPECT_TRUE(l.leido());                        // the missing value was written as 0
    EXPECT_EQ(l.valor, 0);
}

TEST(EleccionPrograma, TablaDeValoresGuardados)
{
    // In the table, an empty tipo and a tipo_planilla of -99 mean that the setting is not saved at
    // all.
    struct Caso { const char* tipo; int tipo_planilla; bool xlsx; bool calc; int esperado; int detecciones; };
    // The values 0 and 1 are accepted as they are, even if that program is not installed. Others
    // lead to detection, which picks the program that is there, or 0 when there is none. " 1" is
    // not cut down to 1: the result is the same in that row, but the count of one detection shows
    // that it came from Calc being found.
    const Caso casos[] = {
        {"1", -99, true, true, 1, 0},
        {"0", 1, false, true, 0, 0},               // TIPO holds over tipo_planilla
        {"", 1, true, false, 1, 0},
        {"2", -99, false, true, 1, 1},             // no such program: detection
        {"2", -99, true, false, 0, 1},
        {"2", -99, false, false, 0, 1},            // nothing installed: unchanged
        {" 1", -99, false, true, 1, 1},
        {"", 7, false, true, 1, 1},
    };
    for (const auto& c : casos) {
        // A new object for each row, so that a row without TIPO does not see the value saved by
        // the row before it. Row 3 would otherwise find the "0" of row 2 and give 0 instead of 1.
        ProgramasDePrueba programas(c.xlsx, c.calc);
        if (*c.tipo)
            grabo_tipo(QString::fromLatin1(c.tipo));
        if (c.tipo_planilla != -99)
            grabo_registro_entero(QStringLiteral("tipo_planilla"), c.tipo_planilla);
        TCeldas celdas;
        EXPECT_EQ(celdas.Tipo, c.esperado) << "TIPO=" << c.tipo << " tipo_planilla=" << c.tipo_planilla;
        EXPECT_EQ(programas.detecciones, c.detecciones) << "TIPO=" << c.tipo;
        // No row that reaches detection has both programs, so there is nothing to ask the user.
        EXPECT_EQ(programas.preguntas, 0) << "TIPO=" << c.tipo;
    }
}

TEST(EleccionPrograma, ConAmbosInstaladosPreguntaConLaListaDeProgramas)
{
    struct Caso { int eleccion; int esperado; };
    // The answer -1 picks neither program of the list and leaves the type at 0.
    for (const Caso c : {Caso{1, 1}, Caso{0, 0}, Caso{-1, 0}}) {
        ProgramasDePrueba programas(true, true);
        programas.eleccion = c.eleccion;
        // 9 is not a known program, and that is what forces the detection; with a saved 0 or 1 the
        // question would not come up.
        grabo_tipo(QStringLiteral("9"));
        TCeldas celdas;
        EXPECT_EQ(programas.preguntas, 1);
        EXPECT_EQ(programas.ofrecidos, (QStringList{"0=Microsoft Excel", "1=OpenOffice"}));
        EXPECT_EQ(celdas.Tipo, c.esperado) << c.eleccion;
    }
}

TEST(EleccionPrograma, ListaDeProgramasConocidos)
{
    // Each entry is a key and a name joined by "=". The key is the number kept in Tipo, so the
    // order and the keys have to agree with the values already saved by users.
    EXPECT_EQ(kProgramasPlanilla, (QStringList{"0=Microsoft Excel", "1=OpenOffice"}));
    EXPECT_EQ(clave_programa_planilla(kProgramasPlanilla[1]), "1");
    EXPECT_EQ(nombre_programa_planilla(kProgramasPlanilla[1]), "OpenOffice");
    EXPECT_EQ(nombre_programa_planilla(kProgramasPlanilla[0]), "Microsoft Excel");
}

// ---- Showing ----

TEST(MuestroPlanilla, EscribeUnArchivoNuevoYLoAbreConElPrograma)
{
    // The clock is stopped so that the three spreadsheets are made in the same second and the file
    // names can be known beforehand.
    RelojFijo reloj(QDateTime(QDate(2024, 12, 25), QTime(10, 30, 0)));
    struct Caso { int tipo; };
    std::vector<QString> archivos;
    for (const Caso c : {Caso{0}, Caso{1}, Caso{0}}) {
        ProgramasDePrueba programas;
        TCeldas celdas;
        // Set by hand after the collection is built, so it replaces whatever program the
        // constructor chose.
        celdas.Tipo = c.tipo;
        lleno(celdas);
        ASSERT_TRUE(celdas.MuestroPlanilla());
        // Asserted because the next lines read element 0. Leaving the test here also keeps the
        // code after the loop from indexing archivos with fewer than three names.
        ASSERT_EQ(programas.aperturas.size(), 1u);
        EXPECT_EQ(programas.aperturas[0].tipo, c.tipo);
        EXPECT_EQ(programas.aperturas[0].archivo, celdas.ultimo_archivo());
        archivos.push_back(programas.aperturas[0].archivo);
        const LectorXlsx x(programas.aperturas[0].archivo);
        ASSERT_TRUE(x.valido());
        EXPECT_EQ(x.celda(0, QStringLiteral("A1")).valor, "Numero");
        EXPECT_EQ(x.celda(0, QStringLiteral("B2")).valor, "45651");
    }
    // Same second: each spreadsheet has its own file, in the program's own folder.
    const QDir carpeta(carpeta_planillas());
    // The first file has no number and the following ones get -2 and -3. Each came from a
    // different TCeldas, so the number cannot depend on a counter kept inside one collection.
    EXPECT_EQ(archivos[0], carpeta.filePath("Planilla-20241225-103000.xlsx"));
    EXPECT_EQ(archivos[1], carpeta.filePath("Planilla-20241225-103000-2.xlsx"));
    EXPECT_EQ(archivos[2], carpeta.filePath("Planilla-20241225-103000-3.xlsx"));
    // The mask leaves just the read bits of the group and of others, and both must be off: the
    // spreadsheets carry the user's data.
    EXPECT_EQ(QFileInfo(carpeta.path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    for (const QString& a : archivos)
        QFile::remove(a);
}

TEST(MuestroPlanilla, ListaVaciaAbreUnaPlanillaVacia)
{
    ProgramasDePrueba programas;
    // A listing without columns or items still produces a valid file and opens it, instead of
    // being refused.
    EXPECT_TRUE(muestro_listview_en_planilla(DatosListView()));
    ASSERT_EQ(programas.aperturas.size(), 1u);
    const LectorXlsx x(programas.aperturas[0].archivo);
    ASSERT_TRUE(x.valido());
    EXPECT_TRUE(x.referencias(0).isEmpty());
    QFile::remove(programas.aperturas[0].archivo);
}

TEST(MuestroPlanilla, OtroProgramaNoHaceNada)
{
    ProgramasDePrueba programas;
    GrabadorMensajes mensajes;
    TCeldas celdas;
    lleno(celdas);
    // Programs 0 and 1 are the known ones. With another number the call returns false before any
    // file is written, and without a message.
    celdas.Tipo = 2;
    EXPECT_FALSE(celdas.MuestroPlanilla());
    EXPECT_TRUE(programas.aperturas.empty());
    EXPECT_TRUE(mensajes.mensajes.empty());
    EXPECT_TRUE(celdas.ultimo_archivo().isEmpty());
}

TEST(MuestroPlanilla, ElProgramaNoArrancaYElArchivoQueda)
{
    ProgramasDePrueba programas;
    // The file is written as usual and it is the start of the program that fails. The call returns
    // false, but the file stays on disk and ultimo_archivo() still gives its path, so the user's
    // work can be found.
    programas.abre_bien = false;
    GrabadorMensajes mensajes;
    TCeldas celdas;
    celdas.Tipo = 1;
    lleno(celdas);
    EXPECT_FALSE(celdas.MuestroPlanilla());
    const auto errores = mensajes.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    const QString archivo = celdas.ultimo_archivo();
    // Program 1 is called LibreOffice Calc in this message, although the list offered to the user
    // calls it OpenOffice. The reason in brackets comes after the name.
    EXPECT_EQ(errores[0], "No se pudo abrir la planilla con LibreOffice Calc (programa de prueba).");
    // Where the file stays is a notice, not part of the error.
    EXPECT_EQ(mensajes.textos(TipoMensaje::Informacion),
              std::vector<QString>{"La planilla quedó guardada en " + archivo + "."});
    EXPECT_TRUE(LectorXlsx(archivo).valido());
    QFile::remove(archivo);
}

TEST(MuestroPlanilla, CarpetaDeDatosSinPermisoAvisaYNoAbre)
{
    ProgramasDePrueba programas;
    GrabadorMensajes mensajes;
    // Nobody can create folders under /proc, not even the superuser, so the failure does not
    // depend on who runs the test. The spreadsheets go into the planillas folder under this one,
    // as the message shows.
    VariableMovida datos("DRAVOLT_DATA_DIR", QStringLiteral("/proc/dravolt-no-existe"));
    TCeldas celdas;
    lleno(celdas);
    const int antes = celdas.Count();
    EXPECT_FALSE(celdas.MuestroPlanilla());
    EXPECT_TRUE(programas.aperturas.empty());
    // A failed write must leave the cells as they were, so that the user can try again.
    EXPECT_EQ(celdas.Count(), antes);
    const auto errores = mensajes.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0], "No se pudo crear la planilla en la carpeta /proc/dravolt-no-existe/planillas. Verifique "
                          "que la carpeta exista y que tenga permiso para escribir en ella.");
}

// ---- Saving into a folder ----

TEST(GuardoPlanilla, EscribeCarpetaNombreYExtension)
{
    ProgramasDePrueba programas;
    QTemporaryDir dir;
    TCeldas celdas;
    lleno(celdas);
    // The name is given without its extension, and .xlsx is added when saving.
    ASSERT_TRUE(celdas.GuardoPlanillaEnCarpeta(dir.path(), QStringLiteral("Listado de CRT")));
    const LectorXlsx x(QDir(dir.path()).filePath("Listado de CRT.xlsx"));
    ASSERT_TRUE(x.valido());
    EXPECT_EQ(x.celda(0, QStringLiteral("A2")).valor, "123");
    EXPECT_TRUE(programas.aperturas.empty());        // saved, not shown
    // Hidden files are listed too, so a temporary file left behind by the write would make this
    // fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Listado de CRT.xlsx"});
}

TEST(GuardoPlanilla, ElNombreQuedaDentroDeLaCarpeta)
{
    struct Caso { const char* nombre; const char* archivo; };
    // Separators and characters such as ":" and "?" become "_", and then dots and spaces are taken
    // off both ends. So "../../etc/planilla" first turns into ".._.._etc_planilla" and ends as
    // "_.._etc_planilla". If nothing is left, as with "..", the name is Planilla.
    const Caso casos[] = {
        {"../../etc/planilla", "_.._etc_planilla"},
        {"a/b\\c", "a_b_c"},
        {"..", "Planilla"},
        {"", "Planilla"},
        {"  .oculto", "oculto"},
        {"listado: 1/2?", "listado_ 1_2_"},
        {"fin. ", "fin"},
        {"Año 2024", "Año 2024"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(limpio_nombre_archivo(QString::fromUtf8(c.nombre)), QString::fromUtf8(c.archivo)) << c.nombre;

    ProgramasDePrueba programas;
    QTemporaryDir dir;
    // The target is a folder inside the temporary one, so the place that "../fuera" would point to
    // is also under the test's control and can be checked.
    const QString carpeta = QDir(dir.path()).filePath("dentro");
    QDir().mkpath(carpeta);
    TCeldas celdas;
    lleno(celdas);
    ASSERT_TRUE(celdas.GuardoPlanillaEnCarpeta(carpeta, QStringLiteral("../fuera")));
    EXPECT_TRUE(QFile::exists(QDir(carpeta).filePath("_fuera.xlsx")));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("fuera.xlsx")));
}

TEST(GuardoPlanilla, ReemplazaUnArchivoAnterior)
{
    ProgramasDePrueba programas;
    QTemporaryDir dir;
    const QString destino = QDir(dir.path()).filePath("listado.xlsx");
    {
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These bytes are not a spreadsheet, so finding a valid one afterwards proves that the old
        // content was replaced and not kept or added to. The inner block closes the file before
        // the save.
        f.write("anterior");
    }
    TCeldas celdas;
    lleno(celdas);
    ASSERT_TRUE(celdas.GuardoPlanillaEnCarpeta(dir.path(), QStringLiteral("listado")));
    EXPECT_TRUE(LectorXlsx(destino).valido());
}

// A folder reached through another account's link is refused as one that cannot be written to,
// and the user's file of that name keeps its bytes.
TEST(GuardoPlanilla, UnEnlaceDeOtraCuentaEnLaCarpetaSeRechaza)
{
    // Making a link that belongs to another account needs the superuser, so for an ordinary user
    // the test is skipped and not passed.
    const EnlaceAjeno plantado(QStringLiteral("listado.xlsx"));
    if (!plantado.armado)
        GTEST_SKIP() << "another account's link is made as root";
    ProgramasDePrueba programas;
    GrabadorMensajes mensajes;
    TCeldas celdas;
    lleno(celdas);
    EXPECT_FALSE(celdas.GuardoPlanillaEnCarpeta(plantado.enlace, QStringLiteral("listado")));
    EXPECT_EQ(mensajes.textos(TipoMensaje::Error).size(), 1u);
    EXPECT_TRUE(plantado.intacto());
}

TEST(GuardoPlanilla, CarpetaNoEscribibleAvisaEnCastellanoYNoPierdeNada)
{
    ProgramasDePrueba programas;
    GrabadorMensajes mensajes;
    TCeldas celdas;
    lleno(celdas);
    const int antes = celdas.Count();

    // A folder nobody can create files in, also as the superuser.
    EXPECT_FALSE(celdas.GuardoPlanillaEnCarpeta(QStringLiteral("/proc"), QStringLiteral("listado")));
    // A folder that does not exist.
    EXPECT_FALSE(celdas.GuardoPlanillaEnCarpeta(QStringLiteral("/tmp/dravolt-no-existe/sub"), QStringLiteral("listado")));
    // The messages come in the order of the two calls. Each gives the full path, with the
    // extension already added, because the user typed just the folder and the name.
    const auto errores = mensajes.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 2u);
    EXPECT_EQ(errores[0], "No se pudo guardar la planilla en /proc/listado.xlsx. Verifique que la carpeta exista y "
                          "que tenga permiso para escribir en ella.");
    EXPECT_EQ(errores[1], "No se pudo guardar la planilla en /tmp/dravolt-no-existe/sub/listado.xlsx. Verifique que "
                          "la carpeta exista y que tenga permiso para escribir en ella.");
    EXPECT_EQ(celdas.Count(), antes);
}

TEST(GuardoPlanilla, UnaFallaAlReemplazarDejaElArchivoAnterior)
{
    ProgramasDePrueba programas;
    GrabadorMensajes mensajes;
    QTemporaryDir dir;
    TCeldas celdas;
    lleno(celdas);

    // What stands under the file's name cannot be replaced by a file.
    const QString ocupado = QDir(dir.path()).filePath("ocupado.xlsx");
    // A folder that is not empty takes the place of the file. Renaming a file over a folder fails
    // for the superuser too, so this half runs for everyone, and the inner folder must still be
    // there afterwards.
    QDir().mkpath(ocupado + "/dentro");
    EXPECT_FALSE(celdas.GuardoPlanillaEnCarpeta(dir.path(), QStringLiteral("ocupado")));
    EXPECT_TRUE(QFileInfo(ocupado + "/dentro").isDir());

    // A folder the user may not write to, with an earlier spreadsheet in it (the superuser
    // writes anywhere, so this check needs an ordinary user).
    if (geteuid() != 0) {
        const QString carpeta = QDir(dir.path()).filePath("solo-lectura");
        QDir().mkpath(carpeta);
        const QString anterior = QDir(carpeta).filePath("listado.xlsx");
        {
            QFile f(anterior);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("la planilla de ayer");
        }
        // Write permission is taken from the folder, not from the file: creating or replacing an
        // entry depends on the folder. Reading and entering are kept, so the old file can still be
        // read for the comparison.
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(celdas.GuardoPlanillaEnCarpeta(carpeta, QStringLiteral("listado")));
        EXPECT_EQ(contenido(anterior), "la planilla de ayer");
        // Write permission has to come back before the test ends, or the temporary folder could
        // not delete what is inside.
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const auto errores = mensajes.textos(TipoMensaje::Error);
    // One error from the occupied name, and a second one when the read-only part has run.
    EXPECT_EQ(errores.size(), geteuid() != 0 ? 2u : 1u);
    for (const QString& e : errores)
        EXPECT_TRUE(e.startsWith("No se pudo guardar la planilla en ")) << e.toStdString();
}
