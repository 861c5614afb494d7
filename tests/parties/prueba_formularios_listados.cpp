// The fleet lists: searching with their filters and sending the list to a spreadsheet.
#include "formularios_partes.h"

#include "widgets/listviewex.h"
#include "office/entorno_prueba.h"
#include "office/lector_xlsx.h"
#include "parties/forms/formlistadocamiones.h"
#include "parties/forms/formlistadochoferes.h"
#include "parties/forms/formlistadosemis.h"

#include <QFile>
#include <QHeaderView>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Searches the truck, trailer and driver lists over a small fleet and exports what they show.
// SetUp stores owners, drivers, trailers and trucks whose texts overlap, such as ABC12 with ABC123
// or PEDRO with PEDROSA, so an exact filter and a partial one return different rows. A search
// press fills the list from the filters, and the export writes the rows then in the list to a
// workbook. The path of that file lands in programas, from which a test can read the cells back,
// and TearDown removes the files.
class ListadosFlota : public PruebaFormulariosPartes {
protected:
    void SetUp() override
    {
        PruebaFormulariosPartes::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts below would run with no engine ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        dueno_a = propietario(QStringLiteral("DUENO A"));
        dueno_b = propietario(QStringLiteral("DUENO B"));
        // After the name come the country code, the document type and the number. The numbers
        // decide which drivers the document filter finds.
        const int pedro = chofer_(QStringLiteral("PEDRO"), 858, 1, QStringLiteral("4123456"));
        chofer_(QStringLiteral("PABLO"), 858, 1, QStringLiteral("999"));
        chofer_(QStringLiteral("MARIA PEDROSA"), 32, 10, QStringLiteral("812"));
        const int sem = semi(QStringLiteral("SEM1"), dueno_a);
        semi(QStringLiteral("SEM12"), dueno_b);
        camion(QStringLiteral("ABC12"), dueno_a, pedro);
        // The helper leaves the new truck in gl_camiones, so the trailer is added there and a
        // second save updates that row. This must come before the next camion(), which puts
        // another truck in the record.
        gl_camiones->acoplado = sem;
        gl_camiones->salvo();
        camion(QStringLiteral("ABC123"), dueno_b);
        // A truck with no owner, needed to see what filtering on owner 0 returns.
        camion(QStringLiteral("XYZ9"));
    }
    void TearDown() override
    {
        // QFile::remove() just returns false when a file is not there, so a failed export does not
        // upset the clean-up.
        for (const Apertura& a : programas.aperturas)
            QFile::remove(a.archivo);
        PruebaFormulariosPartes::TearDown();
    }

    // Sorted, so a comparison checks which rows are present and not the order in which the engine
    // returned them.
    static QStringList columna0(const TListViewEx* l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(0);
        r.sort();
        return r;
    }
    // A column's cells in the order the list shows them.
    static QStringList en_orden(const TListViewEx* l, int columna)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(columna);
        return r;
    }

    int dueno_a = 0, dueno_b = 0;
    // Collects the files handed over for opening, in order of request. Setting abre_bien to false
    // makes the opening fail.
    ProgramasDePrueba programas;
};

}  // namespace

TEST_P(ListadosFlota, CamionesPorPropietarioYMatricula)
{
    TfrmListadoCamiones f;
    EXPECT_EQ(f.windowTitle(), "Listado de Camiones");
    EXPECT_EQ(f.lista->topLevelItemCount(), 0);         // nothing until "Buscar"
    // An ASSERT, because the checks below go up to column 12 of these 13.
    ASSERT_EQ(f.lista->columnCount(), 13);
    const struct {
        int columna;
        const char* titulo;
        int ancho;
    } columnas[] = {{0, "Matricula", 80}, {1, "Propietario", 200}, {7, "Chofer", 175}, {12, "Vencimiento de Seguro", 125}};
    for (const auto& c : columnas) {
        EXPECT_EQ(f.lista->headerItem()->text(c.columna), c.titulo);
        // The given width, or wider when the caption needs it: headings are never cut.
        EXPECT_GE(f.lista->columnWidth(c.columna), c.ancho) << c.titulo;
        EXPECT_GE(f.lista->columnWidth(c.columna),
                  f.lista->header()->fontMetrics().horizontalAdvance(QString::fromUtf8(c.titulo))) << c.titulo;
    }

    struct Caso {
        const char* propietario;
        const char* matricula;
        QStringList esperadas;
    };
    // The two filters are combined: DUENO B with ABC12 gives nothing, since that plate belongs to
    // DUENO A. An empty filter does not restrict the rows.
    const Caso casos[] = {
        {"", "", {"ABC12", "ABC123", "XYZ9"}},
        {"DUENO A", "", {"ABC12"}},
        {"", "ABC12", {"ABC12"}},            // the plate is matched exactly
        {"DUENO B", "ABC12", {}},
    };
    for (const Caso& c : casos) {
        elijo(f.cmbPropCamiones, QString::fromUtf8(c.propietario));
        tecleo(f.txtMatriculaCamion, QString::fromUtf8(c.matricula));
        pulso(f.Button1);
        EXPECT_EQ(columna0(f.lista), c.esperadas) << c.propietario << " / " << c.matricula;
    }

    // A heading click sorts: up first, down at the next click.
    elijo(f.cmbPropCamiones, QString());
    tecleo(f.txtMatriculaCamion, QString());
    pulso(f.Button1);
    // The header's signal is emitted in place of a mouse click, so this depends on the sorting
    // being driven by sectionClicked.
    emit f.lista->header()->sectionClicked(0);
    EXPECT_EQ(en_orden(f.lista, 0), (QStringList{"ABC12", "ABC123", "XYZ9"}));
    emit f.lista->header()->sectionClicked(0);
    EXPECT_EQ(en_orden(f.lista, 0), (QStringList{"XYZ9", "ABC123", "ABC12"}));
    EXPECT_TRUE(f.lista->topLevelItem(0)->textAlignment(9) & Qt::AlignRight);   // a number column

    elijo(f.cmbPropCamiones, QStringLiteral("DUENO A"));
    tecleo(f.txtMatriculaCamion, QString());
    pulso(f.Button1);
    ASSERT_EQ(f.lista->topLevelItemCount(), 1);
    const QTreeWidgetItem* fila = f.lista->topLevelItem(0);
    EXPECT_EQ(fila->text(1), "DUENO A");
    // The truck row stores codes for its trailer and driver; the list must show the plate and the
    // name instead.
    EXPECT_EQ(fila->text(6), "SEM1");
    EXPECT_EQ(fila->text(7), "PEDRO");
    EXPECT_EQ(fila->text(12), "");       // a truck without insurance expiry: an empty cell

    // An owner deleted meanwhile filters on owner 0: the trucks without owner.
    baja_propietario(*gl_propietarios, *gl_camiones, *gl_semis, dueno_a);
    pulso(f.Button1);
    // ABC12 has lost its deleted owner and XYZ9 never had one. The combo was not touched and still
    // offers the deleted name, which no longer matches a code.
    EXPECT_EQ(columna0(f.lista), (QStringList{"ABC12", "XYZ9"}));
}

TEST_P(ListadosFlota, PlanillaDeCamiones)
{
    TfrmListadoCamiones f;
    // An empty list gives the header row only.
    pulso(f.btnExcelCamiones);
    ASSERT_EQ(programas.aperturas.size(), 1u);
    {
        // The inner block ends this reader before the second workbook is opened under the same
        // name.
        const LectorXlsx hoja(programas.aperturas[0].archivo);
        ASSERT_TRUE(hoja.valido());
        EXPECT_EQ(hoja.celda(0, "A1").valor, "Matricula");
        EXPECT_EQ(hoja.celda(0, "M1").valor, "Vencimiento de Seguro");
        EXPECT_FALSE(hoja.celda(0, "A2").existe);
    }
    EXPECT_TRUE(f.btnExcelCamiones->isEnabled());

    // The export takes the list as it stands, so the search has to come first or the second
    // workbook would again hold only headings.
    pulso(f.Button1);
    pulso(f.btnExcelCamiones);
    ASSERT_EQ(programas.aperturas.size(), 2u);
    const LectorXlsx hoja(programas.aperturas[1].archivo);
    QStringList matriculas;
    // Rows count from 0 in this form of celda(): row 0 is the heading, 1 to 3 are the trucks and 4
    // must not exist.
    for (int fila = 1; fila <= 3; ++fila)
        matriculas << hoja.celda(0, fila, 0).valor;
    matriculas.sort();
    EXPECT_EQ(matriculas, (QStringList{"ABC12", "ABC123", "XYZ9"}));
    EXPECT_FALSE(hoja.celda(0, 4, 0).existe);

    // A spreadsheet program that cannot be started is reported, and the button comes back.
    programas.abre_bien = false;
    pulso(f.btnExcelCamiones);
    EXPECT_EQ(errores().size(), 1u);
    EXPECT_TRUE(f.btnExcelCamiones->isEnabled());
}

TEST_P(ListadosFlota, SemisYChoferes)
{
    TfrmListadoSemis s;
    EXPECT_EQ(s.windowTitle(), "Listado de Semis");
    EXPECT_EQ(s.cmbPropSemis->itemText(0), "");
    pulso(s.btnBuscarSemi);
    EXPECT_EQ(columna0(s.lista), (QStringList{"SEM1", "SEM12"}));
    tecleo(s.txtMatriculaSemi, QStringLiteral("sem1"));       // typed in capitals, matched exactly
    pulso(s.btnBuscarSemi);
    EXPECT_EQ(columna0(s.lista), (QStringList{"SEM1"}));
    EXPECT_EQ(s.lista->topLevelItem(0)->text(1), "DUENO A");
    pulso(s.btnExcelSemis);
    EXPECT_EQ(programas.aperturas.size(), 1u);
    EXPECT_TRUE(s.btnExcelSemis->isEnabled());

    TfrmListadoChoferes c;
    EXPECT_EQ(c.windowTitle(), "Listado de Choferes");
    ASSERT_EQ(c.lista->columnCount(), 6);
    EXPECT_EQ(c.lista->headerItem()->text(3), "Tipo de Documento");
    struct Caso {
        const char* nombre;
        const char* documento;
        QStringList esperados;
    };
    // "12" lies inside 4123456 and 812 but not 999. "pedro" is found in PEDRO and in PEDROSA,
    // though typed in small letters. The last row is empty because 999 belongs to PABLO, so both
    // filters must hold.
    const Caso casos[] = {
        {"", "", {"MARIA PEDROSA", "PABLO", "PEDRO"}},
        {"", "12", {"MARIA PEDROSA", "PEDRO"}},         // anywhere in the number
        {"pedro", "", {"MARIA PEDROSA", "PEDRO"}},      // anywhere in the name
        {"PEDRO", "999", {}},
    };
    for (const Caso& k : casos) {
        tecleo(c.txtNombre, QString::fromUtf8(k.nombre));
        tecleo(c.txtDocumento, QString::fromUtf8(k.documento));
        pulso(c.btnBuscar);
        EXPECT_EQ(columna0(c.lista), k.esperados) << k.nombre << " / " << k.documento;
    }
    tecleo(c.txtNombre, QStringLiteral("MARIA"));
    tecleo(c.txtDocumento, QString());
    pulso(c.btnBuscar);
    ASSERT_EQ(c.lista->topLevelItemCount(), 1);
    // Stored as country 32 and type 10, and shown by name.
    EXPECT_EQ(c.lista->topLevelItem(0)->text(2), "ARGENTINA");
    EXPECT_EQ(c.lista->topLevelItem(0)->text(3), "D.N.I.");
    pulso(c.btnExcel);
    // The second file of this test, the trailer list having produced the first.
    EXPECT_EQ(programas.aperturas.size(), 2u);
}

INSTANCIO_MOTORES(ListadosFlota);
