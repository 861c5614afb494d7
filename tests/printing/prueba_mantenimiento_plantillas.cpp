// Template maintenance: deleting templates and assignments, the lists and look-ups of the
// configuration forms, the font size of a reference template's object, the built-in fallback
// templates of a new database and the import of the previous version's page layouts.

#include "base/errores.h"
#include "printing/te_impresion.h"
#include "support/referencia_impresion.h"
#include "upgrades/base_pasos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Works on two databases: dna() holds the reference templates, mic() the stored templates and
// their assignments. PlantillaImpresion is built on both, and most results are read back by plain
// SQL through filas_de and cuento, so those expectations rest on the rows in the tables and not on
// what p holds in memory.
class Mantenimiento : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function alone, not this one.
        // Without the check the lines below would run against databases that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        p = std::make_unique<PlantillaImpresion>(dna(), mic());
        // The columns and the table go in before any template is saved: asigno names solodatos in
        // its insert, and TR600110 supplies the company names that CargoLV shows and ImportoViejas
        // matches.
        en_mic(QStringLiteral("alter table IMPTE006 add solodatos integer"));
        en_mic(QStringLiteral("alter table IMPTE002 add FontSize integer"));
        en_mic(QStringLiteral("create table TR600110 (codigo integer, nombre varchar(60))"));
    }
    void TearDown() override
    {
        // p was built from the connections of dna() and mic(), so it is released before the base
        // fixture tears down.
        p.reset();
        PruebaPasos::TearDown();
    }

    // A template of the main database with one text object (with a text line and a picture
    // line) and a background line, assigned to a company, country and type.
    int guardo(const QString& nombre, int empresa, int pais, const QString& tipo)
    {
        // The same p serves call after call, so it is initialized before the new values go in;
        // done later, it would act on the values just assigned.
        p->inicializo();
        p->Nombre = nombre;
        p->Empresa = empresa;
        p->Pais = pais;
        p->Tipo = tipo;
        // One background line here, one object, one text line and one picture line below: with the
        // assignment, a fresh template has one row in each table and filas_de gives "1 1 1 1 1 1".
        p->Img = QStringList{QStringLiteral("0A0B")};
        CampoPlantilla& c = p->Campos.add();
        c.TipoCampo = QStringLiteral("TfrxMemoView");
        c.Nombre = QStringLiteral("Memo1");
        c.Texto = QStringList{QStringLiteral("texto")};
        c.Img = QStringList{QStringLiteral("FFD8")};
        p->Salvo(true);
        return p->Codigo;
    }
    // One more assignment of a stored template.
    void asigno(int codigo, int empresa, int pais, const QString& tipo)
    {
        // Written by SQL and not through p, so a template can get a second company, country or
        // type without being saved again. The code is not checked first; callers pass one that
        // guardo returned.
        en_mic(QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values (%1, %2, %3, '%4', 0)")
                   .arg(codigo)
                   .arg(empresa)
                   .arg(pais)
                   .arg(tipo));
    }
    // How many rows each template table holds for a code.
    QString filas_de(int codigo)
    {
        // The counts come in a fixed order: IMPTE001, 002, 003, 009, 010 and last the assignments
        // of IMPTE006. So "1 1 1 1 1 0" is a template stored whole that nobody is assigned to.
        QStringList r;
        r << QString::number(cuento(QStringLiteral("select count(*) from IMPTE001 where codigo = %1").arg(codigo)));
        // The key column changes with the table: codigo in IMPTE001, IDPlantilla in these four,
        // CodigoPlantilla in IMPTE006.
        for (const char* t : {"IMPTE002", "IMPTE003", "IMPTE009", "IMPTE010"})
            r << QString::number(cuento(QStringLiteral("select count(*) from %1 where IDPlantilla = %2").arg(QLatin1String(t)).arg(codigo)));
        r << QString::number(cuento(QStringLiteral("select count(*) from IMPTE006 where CodigoPlantilla = %1").arg(codigo)));
        return r.join(QLatin1Char(' '));
    }
    // An empty result gives an empty string from value(0), which toInt turns into 0, so a query
    // without rows counts as none.
    int cuento(const QString& consulta) { return filas(mic(), consulta).value(0).toInt(); }

    // Reference templates 1 to 3 (and a back side 6) saved into the reference database.
    void plantillas_de_referencia()
    {
        // The reference tables have to exist before the first SalvoDNA below. The test of a
        // reference database without printing tables leaves this helper out for that reason.
        creo_tablas_plantillas_referencia(dna());
        struct R {
            int codigo;
            const char* nombre;
            const char* tipo;
        };
        // Saved out of code order, 2, 1, 6, 3, so the order 1, 2, 3, 6 expected from cargo_combo
        // has to come from the listing and not from the inserts.
        for (const R& r : {R{2, "CRT", "CRT"}, R{1, "MIC", "MIC"}, R{6, "DORSO CRT", "CRT"}, R{3, "CONTINUACION", "MICCRT"}}) {
            PlantillaImpresion x(dna(), mic());
            x.inicializo();
            x.Codigo = r.codigo;
            x.Nombre = QString::fromLatin1(r.nombre);
            x.Tipo = QString::fromLatin1(r.tipo);
            x.Ancho = 210;
            x.Alto = 297;
            x.TamanoPapel = 9;
            // The reference copies are marked data only, while the copies made by
            // copio_predeterminadas are expected with solodatos 0. Set to false here, that test
            // could no longer tell the two apart.
            x.SoloDatos = true;
            x.Img = QStringList{QStringLiteral("0102")};
            // The frame is added first and the memo second; later tests rely on it when they take
            // the memo with get_item(1).
            CampoPlantilla& marco = x.Campos.add();
            marco.TipoCampo = QStringLiteral("TfrxShapeView");
            marco.Nombre = QStringLiteral("Marco");
            CampoPlantilla& m = x.Campos.add();
            m.TipoCampo = QStringLiteral("TfrxMemoView");
            // The name is the data set followed by the field without its hyphen: XMLCabezalCRT and
            // CAMPO2-0 give XMLCabezalCRTCAMPO20. The font size look-ups search for exactly this
            // name.
            m.Nombre = QStringLiteral("XMLCabezalCRTCAMPO20");
            m.DataField = QStringLiteral("CAMPO2-0");
            m.Texto = QStringList{QStringLiteral("[XMLCabezalCRT. CAMPO2-0 ]")};
            x.SalvoDNA();
        }
        // The size goes in after the saves and reaches the memo of all four templates. Marco keeps
        // no size, which the font size test reads back as 0.
        en_dna(QStringLiteral("update IMPTE002 set FontSize = 9 where Nombre = 'XMLCabezalCRTCAMPO20'"));
    }

    std::unique_ptr<PlantillaImpresion> p;
};

}  // namespace

TEST_P(Mantenimiento, BorrarUnaAsignacionCompartidaDejaLaPlantillaALasDemas)
{
    const int compartida = guardo(QStringLiteral("compartida"), 5, 0, QStringLiteral("CRT"));
    asigno(compartida, 7, 858, QStringLiteral("CRT"));
    const int otra = guardo(QStringLiteral("otra"), 5, 0, QStringLiteral("MIC"));

    // Mind the order of the arguments: country before company here, company before country in
    // guardo, asigno and doy_codigo.
    p->EliminoPlantilla(0, 5, QStringLiteral("CRT"));
    EXPECT_EQ(filas_de(compartida), QStringLiteral("1 1 1 1 1 1"));     // company 7 still prints with it
    // doy_codigo takes the type as a number: 1 finds MIC assignments, 2 CRT and 3 MICCRT. A result
    // of 0 means that no template is assigned, as for company 5 below, although its MIC template
    // is still there.
    EXPECT_EQ(p->doy_codigo(7, 858, 2), compartida);
    EXPECT_EQ(p->doy_codigo(5, 0, 2), 0);

    p->EliminoPlantilla(858, 7, QStringLiteral("CRT"));                  // the last assignment: the template goes
    EXPECT_EQ(filas_de(compartida), QStringLiteral("0 0 0 0 0 0"));
    EXPECT_EQ(filas_de(otra), QStringLiteral("1 1 1 1 1 1"));

    // What does not exist: nothing happens.
    p->EliminoPlantilla(0, 5, QStringLiteral("CRT"));
    p->EliminoPlantilla(999);
    EXPECT_EQ(filas_de(otra), QStringLiteral("1 1 1 1 1 1"));

    // By code: every row of the template, assignments included.
    asigno(otra, 9, 32, QStringLiteral("MIC"));
    // The overload with a code does not stop at shared assignments: otra belongs to companies 5
    // and 9 by now and both rows go with it.
    p->EliminoPlantilla(otra);
    EXPECT_EQ(filas_de(otra), QStringLiteral("0 0 0 0 0 0"));
}

TEST_P(Mantenimiento, LosBorradosFallidosNoDejanNadaAMedias)
{
    const int a = guardo(QStringLiteral("a"), 5, 0, QStringLiteral("CRT"));
    // With one of the template tables gone the deletion fails inside the database, and the rows
    // already deleted must come back.
    en_mic(QStringLiteral("drop table IMPTE010"));
    try {
        p->EliminoPlantilla(0, 5, QStringLiteral("CRT"));
        ADD_FAILURE() << "no falló";
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("No se pudo eliminar la plantilla"));
    }
    // Deleting everything needs the missing table too. The two counts below follow both failures,
    // so they show that neither attempt left the template or its assignment half removed.
    EXPECT_THROW(p->EliminaTodo(), ErrorBase);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE001")), 1);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE006 where CodigoPlantilla = %1").arg(a)), 1);

    // EliminoTodasLasPlantillas works on the assignments, so this is the table whose loss makes it
    // fail.
    en_mic(QStringLiteral("drop table IMPTE006"));
    try {
        p->EliminoTodasLasPlantillas(0, 5, 2);
        ADD_FAILURE() << "no falló";
    } catch (const ErrorBase& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("No se pudo eliminar las plantillas. ERROR: "))) << e.texto().toStdString();
        // The prefix has 43 characters. More than 45 in all means that some text of the underlying
        // error follows it.
        EXPECT_GT(e.texto().size(), 45);
    }
}

TEST_P(Mantenimiento, BorrarTodasLasDeUnPaisSoloQuitaEsasAsignaciones)
{
    const int cero = guardo(QStringLiteral("cero"), 5, 0, QStringLiteral("MICCRT"));
    const int uy = guardo(QStringLiteral("uy"), 5, 858, QStringLiteral("MICCRT"));
    // uy is now assigned to country 858 and to country 0, so country 0 has two templates, cero and
    // uy, for the same company and type.
    asigno(uy, 5, 0, QStringLiteral("MICCRT"));
    EXPECT_EQ(p->doyCantidadDePlantillas(3, 0, 5), 2);     // two codes for one company, country and type
    // When several templates compete for one assignment, the highest code wins.
    EXPECT_EQ(p->doy_codigo(5, 0, 3), std::max(cero, uy));

    p->EliminoTodasLasPlantillas(0, 5, 3);
    EXPECT_EQ(p->doyCantidadDePlantillas(3, 0, 5), 0);
    EXPECT_EQ(p->doyCantidadDePlantillas(3, 858, 5), 1);
    // Unlike EliminoPlantilla, this deletion does not take a template away with its last
    // assignment: cero keeps its five kinds of rows and only the final count drops to 0.
    EXPECT_EQ(filas_de(cero), QStringLiteral("1 1 1 1 1 0"));   // the templates stay stored

    guardo(QStringLiteral("mic"), 5, 0, QStringLiteral("MIC"));
    // cero has no assignment left at this point, so the tables end up empty only if EliminaTodo
    // also reaches templates that IMPTE006 does not mention.
    p->EliminaTodo();
    for (const char* t : {"IMPTE001", "IMPTE002", "IMPTE003", "IMPTE006", "IMPTE009", "IMPTE010"})
        EXPECT_EQ(cuento(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
}

TEST_P(Mantenimiento, ListasDeAsignacionesYCodigos)
{
    // The names run against the codes, ACME having the highest, so a list sorted by company code
    // would not pass for one sorted by name.
    en_mic(QStringLiteral("insert into TR600110 (codigo, nombre) values (5, 'ZETA SA'), (7, 'Álamo SRL'), (9, 'ACME')"));
    const int a = guardo(QStringLiteral("a"), 5, 0, QStringLiteral("CRT"));
    const int b = guardo(QStringLiteral("b"), 9, 858, QStringLiteral("MIC"));
    const int c = guardo(QStringLiteral("c"), 9, 724, QStringLiteral("MIC"));
    const int d = guardo(QStringLiteral("d"), 9, 32, QStringLiteral("MIC"));
    asigno(a, 7, 76, QStringLiteral("MICCRT"));
    asigno(a, 9, 858, QStringLiteral("CRT"));

    ListaEnMemoria lv;
    p->CargoLV(lv);
    QStringList vistas;
    for (const ItemLista& i : lv.items)
        vistas << i.columnas.join(QLatin1Char('|'));
    // Sorted by company name and then by country number: 724 stands between 32 and 858, though as
    // text it would come before ARGENTINA. Álamo follows ZETA because the accented letter sorts
    // after Z.
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("ACME|ARGENTINA|MIC"), QStringLiteral("ACME|724|MIC"),
                                   QStringLiteral("ACME|URUGUAY|CRT"), QStringLiteral("ACME|URUGUAY|MIC"),
                                   QStringLiteral("ZETA SA|PAIS 0|CRT"), QStringLiteral("Álamo SRL|BRASIL|MICCRT")}));
    // The item carries the template code beside its visible columns; the second row is the one of
    // country 724, saved as c.
    EXPECT_EQ(lv.items[1].codigo, c);

    struct Pais {
        int codigo;
        const char* nombre;
    };
    // Codes without a name come back as their number in text, as 170 and -1 do here and 724 in the
    // list above. Country 0 has its own label.
    for (const Pais& x : {Pais{32, "ARGENTINA"}, Pais{68, "BOLIVIA"}, Pais{76, "BRASIL"}, Pais{152, "CHILE"},
                          Pais{218, "ECUADOR"}, Pais{600, "PARAGUAY"}, Pais{858, "URUGUAY"}, Pais{0, "PAIS 0"},
                          Pais{-1, "-1"}, Pais{170, "170"}})
        EXPECT_EQ(PlantillaImpresion::nombre_pais_asignacion(x.codigo), QString::fromUtf8(x.nombre)) << x.codigo;

    // Every assignment of a type, a code as often as it is assigned, in code order.
    const QStringList esperada{QString::number(b), QString::number(c), QString::number(d)};
    EXPECT_EQ(p->obtenerListaDePlantillas(QStringLiteral("MIC")), esperada);
    // a is assigned as CRT to companies 5 and 9, hence twice in the list; its MICCRT assignment
    // does not count. The next line shows that the type is compared with its case.
    EXPECT_EQ(p->obtenerListaDePlantillas(QStringLiteral("CRT")), (QStringList{QString::number(a), QString::number(a)}));
    EXPECT_TRUE(p->obtenerListaDePlantillas(QStringLiteral("mic")).isEmpty());
    // Company 9 also has a CRT assignment for country 858, template a, so the type number is what
    // picks b.
    EXPECT_EQ(p->doy_codigo(9, 858, 1), b);
    EXPECT_EQ(p->doy_codigo(9, 858, 4), 0);
}

TEST_P(Mantenimiento, ListasDeLaBaseDeReferencia)
{
    plantillas_de_referencia();
    en_dna(QStringLiteral("create table IMPTE005 (codigoJuego integer, orden integer, Nombre varchar(100), Tipo varchar(100), "
                          "largo integer, TipoDato integer)"));
    // The orden column runs Pie, CAMPO2-0, CAMPO11-0, the reverse of the result expected below,
    // and set 1 has a field that must not show up in set 2.
    en_dna(QStringLiteral("insert into IMPTE005 values (2, 0, 'Pie', 'String', 85, 1), (2, 1, 'CAMPO2-0', 'String', 30, 1), "
                          "(2, 2, 'CAMPO11-0', 'String', 2000, 1), (1, 0, 'CAMPO4-0', 'String', 30, 1)"));

    ListaEnMemoria combo;
    p->cargo_combo(combo);
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("MIC"), QStringLiteral("CRT"), QStringLiteral("CONTINUACION"),
                                           QStringLiteral("DORSO CRT")}));
    EXPECT_EQ(combo.codigos(), (std::vector<int>{1, 2, 3, 6}));

    // Country and company 0 select the reference templates and the type narrows them to two. This
    // list is sorted by name, not by code as in cargo_combo.
    p->cargo_comboXPaisEmpresa(combo, 0, 0, QStringLiteral("CRT"));
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("CRT"), QStringLiteral("DORSO CRT")}));
    // -1 leaves country and company open and a null string leaves the type open, so all four come
    // back. The combo is refilled on each call and not added to.
    p->cargo_comboXPaisEmpresa(combo, -1, -1, QString());
    EXPECT_EQ(combo.textos(), (QStringList{QStringLiteral("CONTINUACION"), QStringLiteral("CRT"), QStringLiteral("DORSO CRT"),
                                           QStringLiteral("MIC")}));
    // No reference template belongs to country 858; the four entries of the call before must be
    // gone as well.
    p->cargo_comboXPaisEmpresa(combo, 858, -1, QString());
    EXPECT_EQ(combo.cantidad(), 0);

    // Blanks at the ends and case are ignored, but the whole name has to match: DORSO alone does
    // not find DORSO CRT. A name with quotes in it is compared as text and matches nothing.
    EXPECT_EQ(p->doy_codigo(QStringLiteral("  dorso crt ")), 6);
    EXPECT_EQ(p->doy_codigo(QStringLiteral("DORSO")), 0);
    EXPECT_EQ(p->doy_codigo(QStringLiteral("x' or '1'='1")), 0);

    // Sorted as text, so CAMPO11-0 comes before CAMPO2-0, the character 1 being lower than 2.
    EXPECT_EQ(p->obtenerCamposDisponiblesDNA(2),
              (QStringList{QStringLiteral("CAMPO11-0"), QStringLiteral("CAMPO2-0"), QStringLiteral("Pie")}));
    EXPECT_TRUE(p->obtenerCamposDisponiblesDNA(9).isEmpty());
}

TEST_P(Mantenimiento, UnaBaseDeReferenciaSinTablasDeImpresionDaListasVacias)
{
    ListaEnMemoria combo;
    // An entry is put in first because an empty combo would prove nothing: the old content has to
    // go even when there is no table to read.
    combo.agrego(QStringLiteral("viejo"), 1);
    p->cargo_combo(combo);
    EXPECT_EQ(combo.cantidad(), 0);
    p->cargo_comboXPaisEmpresa(combo, 0, 0, QStringLiteral("CRT"));
    EXPECT_EQ(combo.cantidad(), 0);
    EXPECT_EQ(p->doy_codigo(QStringLiteral("CRT")), 0);
    EXPECT_TRUE(p->obtenerCamposDisponiblesDNA(1).isEmpty());
    EXPECT_EQ(p->Campos.getFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO20")), 0);
    EXPECT_EQ(p->copio_predeterminadas(), 0);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE001")), 0);
}

TEST_P(Mantenimiento, TamanoDeLetraDeUnObjetoDeReferencia)
{
    plantillas_de_referencia();
    CamposPlantilla& c = p->Campos;
    EXPECT_EQ(c.getFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO20")), 9);
    EXPECT_EQ(c.getFontSizeXPlantillaYNombre(2, QStringLiteral("Marco")), 0);        // never set
    EXPECT_EQ(c.getFontSizeXPlantillaYNombre(2, QStringLiteral("NoExiste")), 0);
    c.setFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO20"), 14);
    EXPECT_EQ(c.getFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO20")), 14);
    EXPECT_EQ(c.getFontSizeXPlantillaYNombre(1, QStringLiteral("XMLCabezalCRTCAMPO20")), 9);   // only that template
    // A size of 0 is refused with an exception and the stored 14 stays. That keeps 0 free to mean
    // "no size" when it is read.
    EXPECT_THROW(c.setFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO20"), 0), ErrorBase);
    EXPECT_EQ(c.getFontSizeXPlantillaYNombre(2, QStringLiteral("XMLCabezalCRTCAMPO20")), 14);
    // The loader keeps the size of bound objects only.
    PlantillaImpresion x(dna(), mic());
    ASSERT_TRUE(x.CargoPorCodigoDNA(2, true));
    EXPECT_EQ(x.Campos.get_item(1)->FontSize, 14);

    struct Caso {
        const char* texto;
        bool valido;
        int tamano;
    };
    // Accepted is a whole number of at least 1, with blanks around it allowed. 1.5 and 10,0 are
    // refused rather than cut to 1 or 10, and a refused -3 must not leak into t, which still reads
    // 0.
    for (const Caso& k : {Caso{"12", true, 12}, Caso{" 9 ", true, 9}, Caso{"1", true, 1}, Caso{"0", false, 0},
                          Caso{"-3", false, 0}, Caso{"1.5", false, 0}, Caso{"10,0", false, 0}, Caso{"", false, 0},
                          Caso{"doce", false, 0}}) {
        int t = 0;
        EXPECT_EQ(CamposPlantilla::leo_tamano_letra(QString::fromLatin1(k.texto), t), k.valido) << k.texto;
        EXPECT_EQ(t, k.tamano) << k.texto;
    }
}

TEST_P(Mantenimiento, LasPredeterminadasQueFaltanSeCopianUnaVez)
{
    plantillas_de_referencia();
    // A converted database keeps the built-in CRT it has.
    en_mic(QStringLiteral("insert into IMPTE001 (codigo, nombre) values (-2, 'Predeterminado-CRT-0')"));
    en_mic(QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values (-2, 0, 0, 'CRT', 0)"));

    // Reference templates 1 and 3 are copied under their negated codes, -1 and -3. Number 2 is
    // passed over because -2 exists, and the back side 6 is not among the built-in ones.
    EXPECT_EQ(p->copio_predeterminadas(), 2);
    // The NULL paper size shows that the row of -2 was left alone; the copies bring the 9 of their
    // reference templates.
    EXPECT_EQ(filas(mic(), QStringLiteral("select codigo, nombre, TamanoPapel from IMPTE001 order by codigo")),
              (QStringList{QStringLiteral("-3|Predeterminado-MICCRT-0|9"), QStringLiteral("-2|Predeterminado-CRT-0|NULL"),
                           QStringLiteral("-1|Predeterminado-MIC-0|9")}));
    EXPECT_EQ(filas(mic(), QStringLiteral("select CodigoPlantilla, Empresa, Pais, tipo, solodatos from IMPTE006 order by 1")),
              (QStringList{QStringLiteral("-3|0|0|MICCRT|0"), QStringLiteral("-2|0|0|CRT|0"), QStringLiteral("-1|0|0|MIC|0")}));
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE002 where IDPlantilla = -2")), 0);
    // The two objects are the frame and the memo.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE002 where IDPlantilla = -1")), 2);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE009 where IDPlantilla = -3")), 1);

    // A second start copies nothing.
    EXPECT_EQ(p->copio_predeterminadas(), 0);
    // Two copied templates with two objects each make 4; a repeated copy would raise the count.
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE002")), 4);

    // A company without templates now prints with the copy, with its form drawing.
    ASSERT_TRUE(p->Cargo_X_Pais_Empresa(858, 12, 1));
    EXPECT_EQ(p->Codigo, -1);
    EXPECT_FALSE(p->SoloDatos);
    ASSERT_EQ(p->Campos.Count(), 2);
    EXPECT_EQ(p->Campos.get_item(1)->Texto, QStringList{QStringLiteral("[XMLCabezalCRT. CAMPO2-0 ]")});
}

TEST_P(Mantenimiento, ImportaLosDisenosDeLaVersionAnterior)
{
    std::unique_ptr<DBConn> vieja = segunda_base(QStringLiteral("vieja"));
    ASSERT_TRUE(vieja);
    vieja->ejecuto(QStringLiteral("create table TR000024 (empresa varchar(25), pais integer, tipo varchar(10), ancho double "
                                  "precision, alto double precision, mizquierdo double precision, mderecho double precision, "
                                  "msuperior double precision, minferior double precision)"));
    vieja->ejecuto(QStringLiteral("create table TR000021 (empresa varchar(25), tipo varchar(10), campo varchar(5), pais integer, "
                                  "x double precision, y double precision, ancho double precision, alto double precision, "
                                  "fuente varchar(20), numero integer)"));
    vieja->ejecuto(QStringLiteral("create table TR000017 (empresa varchar(25), tipo varchar(10), nro_campo integer, pais integer, "
                                  "orden integer, valor varchar(200))"));
    // Company and type are written here with another case and a trailing blank than in the field
    // rows, so the two tables match only if both differences are ignored.
    vieja->ejecuto(QStringLiteral("insert into TR000024 values ('Transportes Sur ', 858, 'crt', 210, 297, 10, 5, 12, 8), "
                                  "('DESCONOCIDA', 0, 'MICCRT', 200, 280, 1, 2, 3, 4)"));
    // Country 32 has fields but no page in TR000024, so its row must not reach a template. The
    // values of campo cover plain numbers, numbers with a letter and a name.
    vieja->ejecuto(QStringLiteral(
        "insert into TR000021 values ('TRANSPORTES SUR', 'CRT', '12', 858, 10, 20, 30, 5, 'Arial', 2), "
        "('transportes sur', 'Crt', 'Pie', 858, 1, 2, 3, 4, 'Courier New', 1), "
        "('TRANSPORTES SUR', 'CRT', '15C', 858, 0, 0, 1, 1, 'Arial', 3), "
        "('TRANSPORTES SUR', 'CRT', '7A', 858, 0, 0, 1, 1, 'Arial', 4), "
        "('TRANSPORTES SUR', 'CRT', '9', 858, 0, 0, 1, 1, 'Arial', 5), "
        "('TRANSPORTES SUR', 'CRT', '12', 32, 0, 0, 1, 1, 'Arial', 6), "
        "('DESCONOCIDA', 'MICCRT', '38B', 0, 0, 0, 1, 1, 'Arial', 1)"));
    // The texts are tied to a field by its numero and not by its campo: number 5 is the field
    // called 9. They are inserted out of order, and orden puts Texto fijo before segunda.
    vieja->ejecuto(QStringLiteral("insert into TR000017 values ('TRANSPORTES SUR', 'CRT', 5, 858, 2, 'segunda'), "
                                  "('TRANSPORTES SUR', 'CRT', 5, 858, 1, 'Texto fijo'), ('TRANSPORTES SUR', 'CRT', 5, 858, 3, ''), "
                                  "('TRANSPORTES SUR', 'CRT', 5, 32, 1, 'otro país')"));
    en_mic(QStringLiteral("insert into TR600110 (codigo, nombre) values (4, 'TRANSPORTES SUR')"));

    p->ImportoViejas(*vieja);
    p->ImportoViejas(*vieja);     // a second import leaves the first

    // The name joins company, type and country, without the trailing blank but with the old case.
    // A company missing from TR600110, as DESCONOCIDA is, gets number 0.
    EXPECT_EQ(filas(mic(), QStringLiteral("select P.nombre, P.TamanoPapel, P.Ancho, P.Alto, P.MargenIZQ, P.MargenDER, P.MargenARR, "
                                          "P.MargenABA, E.Empresa, E.Pais, E.tipo from IMPTE001 P, IMPTE006 E "
                                          "where E.CodigoPlantilla = P.codigo order by P.nombre")),
              (QStringList{QStringLiteral("DESCONOCIDA-MICCRT-0|9|200.00|280.00|1.00|2.00|3.00|4.00|0|0|MICCRT"),
                           QStringLiteral("Transportes Sur-crt-858|9|210.00|297.00|10.00|5.00|12.00|8.00|4|858|crt")}));
    const int crt = filas(mic(), QStringLiteral("select codigo from IMPTE001 where nombre = 'Transportes Sur-crt-858'")).value(0).toInt();
    PlantillaImpresion x(dna(), mic());
    ASSERT_TRUE(x.CargoPorCodigo(crt));
    QStringList objetos;
    for (int i = 0; i < x.Campos.Count(); ++i) {
        const CampoPlantilla& c = *x.Campos.get_item(i);
        objetos << QStringLiteral("%1|%2|%3|%4|%5").arg(c.Nombre, c.DataField, c.DataSetName, c.Texto.join(QLatin1Char('/')), c.FontName);
    }
    // The objects follow numero. 12 becomes CAMPO12-0, 15C becomes CAMPO15-C and 7A becomes
    // CAMPO7-0, while field 9 has fixed texts and so no DataField. Object names keep the old
    // campo.
    EXPECT_EQ(objetos, (QStringList{QStringLiteral("MemoPie|Pie|XMLCabezalCRT|[XMLCabezalCRT. Pie ]|Courier New"),
                                    QStringLiteral("Memo12|CAMPO12-0|XMLCabezalCRT|[XMLCabezalCRT. CAMPO12-0 ]|Arial"),
                                    QStringLiteral("Memo15C|CAMPO15-C|XMLCabezalCRT|[XMLCabezalCRT. CAMPO15-C ]|Arial"),
                                    QStringLiteral("Memo7A|CAMPO7-0|XMLCabezalCRT|[XMLCabezalCRT. CAMPO7-0 ]|Arial"),
                                    QStringLiteral("Memo9||XMLCabezalCRT|Texto fijo/segunda|Arial")}));
    const CampoPlantilla& m12 = *x.Campos.get_item(1);
    // Millimetres are multiplied by 3.779: 10 gives 37.79, 20 gives 75.58, 30 gives 113.37 and 5
    // gives 18.895.
    EXPECT_NEAR(m12.CLeft, 37.79, 1e-6);
    EXPECT_NEAR(m12.CTop, 75.58, 1e-6);
    EXPECT_NEAR(m12.Width, 113.37, 1e-6);
    EXPECT_NEAR(m12.Height, 18.895, 1e-6);
    EXPECT_EQ(m12.HAlign, QStringLiteral("haBlock"));
    EXPECT_EQ(m12.FontHeight, -11);

    const int miccrt = filas(mic(), QStringLiteral("select codigo from IMPTE001 where nombre = 'DESCONOCIDA-MICCRT-0'")).value(0).toInt();
    ASSERT_TRUE(x.CargoPorCodigo(miccrt));
    ASSERT_EQ(x.Campos.Count(), 1);
    // A letter is not converted alike everywhere: 38B of a MICCRT layout becomes CAMPO38-0B, while
    // 15C above lost its 0. The data set changes with the type too.
    EXPECT_EQ(x.Campos.get_item(0)->DataField, QStringLiteral("CAMPO38-0B"));
    EXPECT_EQ(x.Campos.get_item(0)->Texto, QStringList{QStringLiteral("[XMLMicCrt. CAMPO38-0B ]")});

    // A database without layouts imports nothing.
    std::unique_ptr<DBConn> vacia = segunda_base(QStringLiteral("vacia"));
    // The old tables do not exist here at all; the import must return without an error and leave
    // the two templates.
    p->ImportoViejas(*vacia);
    EXPECT_EQ(cuento(QStringLiteral("select count(*) from IMPTE001")), 2);
}

// GoogleTest runs TEST_P bodies only for an instantiated fixture, so the tests above depend on
// this line.
INSTANCIO_MOTORES(Mantenimiento);
