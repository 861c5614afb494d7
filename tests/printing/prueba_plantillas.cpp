// Print templates: saving and loading in the main and the reference database, and the choice
// of the template that prints a document.

#include "printing/te_impresion.h"
#include "support/referencia_impresion.h"
#include "upgrades/base_pasos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Gives each test a new template object on both databases. Tests add the tables or columns they
// need themselves, since the two databases start out different.
class Plantillas : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // A skip or a fatal failure inside the base set-up only returns from that function, so it
        // has to be checked again here. In that case p stays null and TearDown still works.
        if (IsSkipped() || HasFatalFailure())
            return;
        p = std::make_unique<PlantillaImpresion>(dna(), mic());
    }
    void TearDown() override
    {
        // The object was built on both databases, so it goes before the base class ends its own
        // work.
        p.reset();
        PruebaPasos::TearDown();
    }

    // The reference database's template tables, as they come with the reference data.
    void tablas_de_referencia() { creo_tablas_plantillas_referencia(dna()); }
    // The main database's template tables as the later upgrades leave them.
    void columnas_de_las_actualizaciones()
    {
        // The tests that save to the main database call this first, because the assignment flag
        // and the font size go into these two columns.
        en_mic(QStringLiteral("alter table IMPTE006 add solodatos integer"));
        en_mic(QStringLiteral("alter table IMPTE002 add FontSize integer"));
    }

    // Clears the object and fills it with a template of two objects, a memo and a picture, whose
    // values differ enough that swapped members show up in the summary. It saves nothing and
    // leaves the code to the caller.
    static void lleno(PlantillaImpresion& x)
    {
        x.inicializo();
        x.Nombre = QStringLiteral("CRT ACME 858");
        x.Ancho = 210.5;
        x.Alto = 297;
        x.TamanoPapel = 9;
        x.MargenIZQ = 5.25;
        x.MargenDER = 4;
        x.MargenARR = 3;
        x.MargenABA = 2;
        x.AnchoColumnas = 10;
        x.TextoColumnas = QStringLiteral("1;2");
        x.GuiasH = QStringLiteral("10");
        x.GuiasV = QStringLiteral("20");
        x.Pais = 858;
        x.Empresa = 5;
        x.Tipo = QStringLiteral("CRT");
        x.SoloDatos = true;
        x.Img = QStringList{QStringLiteral("0A0B"), QStringLiteral("0C0D")};
        CampoPlantilla& a = x.Campos.add();
        a.TipoCampo = QStringLiteral("TfrxMemoView");
        a.Nombre = QStringLiteral("Memo4");
        // Six decimals, matched by the explicit format in resumen; the default of six significant
        // digits would print 10.1235 and hide a loss.
        a.CTop = 10.123456;
        a.CLeft = 20;
        a.Height = 30;
        a.Width = 40;
        a.Diagonal = false;
        a.FontCharset = 1;
        a.FontColor = 255;
        // Negative, so that the sign is checked on the way to the database and back.
        a.FontHeight = -11;
        a.FontName = QStringLiteral("Arial");
        a.FontStyle = 1;
        a.ParentFont = true;
        a.HAlign = QStringLiteral("haBlock");
        a.DataField = QStringLiteral("CAMPO4-0");
        a.DataSetName = QStringLiteral("XMLCabezalCRT");
        a.DataSet = QStringLiteral("ds");
        // The blanks around the field name and in the second line matter: the reference database
        // stores them as tildes and gives them back as blanks.
        a.Texto = QStringList{QStringLiteral("[XMLCabezalCRT. CAMPO4-0 ]"), QStringLiteral("segunda línea")};
        CampoPlantilla& b = x.Campos.add();
        b.TipoCampo = QStringLiteral("TfrxPictureView");
        b.Nombre = QStringLiteral("Logo");
        b.Diagonal = true;
        b.FrameWidth = QStringLiteral("0.5");
        b.FrameColor = QStringLiteral("clBlack");
        b.Shape = QStringLiteral("skRectangle");
        // Several lines, so that their order is checked and not just their presence.
        b.Img = QStringList{QStringLiteral("FFD8"), QStringLiteral("FFE0"), QStringLiteral("0001")};
    }

    // The round-trip test sees only what is listed here. A new stored member has to be added to
    // this summary and given a value in lleno, or its loss goes unnoticed.
    static QString resumen(const PlantillaImpresion& x)
    {
        QStringList r;
        // Chained arg calls fill the lowest marker left, also one that an earlier value brought
        // in. The test values therefore must not contain a percent sign followed by a digit.
        r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                 .arg(x.Codigo)
                 .arg(x.Nombre)
                 .arg(x.Ancho)
                 .arg(x.Alto)
                 .arg(x.TamanoPapel)
                 .arg(x.MargenIZQ)
                 .arg(x.MargenDER)
                 .arg(x.MargenARR)
                 .arg(x.MargenABA);
        r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                 .arg(x.AnchoColumnas)
                 .arg(x.TextoColumnas, x.GuiasH, x.GuiasV)
                 .arg(x.Pais)
                 .arg(x.Empresa)
                 .arg(x.Tipo)
                 .arg(x.SoloDatos);
        r << x.Img.join(QLatin1Char(','));
        for (int i = 0; i < x.Campos.Count(); ++i) {
            const CampoPlantilla& c = *x.Campos.get_item(i);
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(c.TipoCampo, c.Nombre)
                     .arg(c.CTop, 0, 'f', 6)
                     .arg(c.CLeft)
                     .arg(c.Height)
                     .arg(c.Width)
                     .arg(c.Diagonal)
                     .arg(c.FontCharset)
                     .arg(c.FontColor);
            r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(c.FontHeight)
                     .arg(c.FontName)
                     .arg(c.FontStyle)
                     .arg(c.FontSize)
                     .arg(c.ParentFont)
                     .arg(c.HAlign, c.FrameWidth, c.FrameColor, c.Shape);
            r << QStringLiteral("%1|%2|%3").arg(c.DataField, c.DataSetName, c.DataSet);
            // The separators keep the line boundaries visible, so two lines joined into one would
            // not compare equal.
            r << c.Texto.join(QStringLiteral("/")) << c.Img.join(QLatin1Char(','));
        }
        return r.join(QLatin1Char('\n'));
    }

    // Null when the base set-up was skipped or failed, and for a while in the test that drops
    // tables.
    std::unique_ptr<PlantillaImpresion> p;
};

}  // namespace

TEST_P(Plantillas, UnaPlantillaGuardadaSeLeeIgual)
{
    columnas_de_las_actualizaciones();
    lleno(*p);
    p->Salvo(true);
    EXPECT_EQ(p->doyID(), 1);
    // A second object makes sure the compared values come from the database and not from memory.
    PlantillaImpresion otra(dna(), mic());
    ASSERT_TRUE(otra.CargoPorCodigo(1));
    // The flag of printing only the data is a matter of the assignment, not of the template.
    p->SoloDatos = false;
    EXPECT_EQ(resumen(otra), resumen(*p));
    // The flag is stored as 1 in the assignment row although the template loaded by code shows it
    // as false.
    EXPECT_EQ(filas(mic(), QStringLiteral("select CodigoPlantilla, Empresa, Pais, tipo, solodatos from IMPTE006")),
              QStringList{QStringLiteral("1|5|858|CRT|1")});
    // A load that finds nothing returns false and leaves the code of the template loaded before.
    EXPECT_FALSE(otra.CargoPorCodigo(2));
    EXPECT_EQ(otra.doyID(), 1);
}

TEST_P(Plantillas, ElFondoSeGuardaSoloCuandoSePide)
{
    columnas_de_las_actualizaciones();
    lleno(*p);
    p->Salvo(true);
    // The lines of the background picture are kept apart from the template row, one row per line.
    const QString fondo = QStringLiteral("select Linea from IMPTE009 where IDPlantilla = 1 order by orden");
    p->Img = QStringList{QStringLiteral("EEEE")};
    // With false the stored lines stay, although the object now holds EEEE.
    p->Salvo(false);
    EXPECT_EQ(filas(mic(), fondo), (QStringList{QStringLiteral("0A0B"), QStringLiteral("0C0D")}));
    p->Img.clear();
    // With true the stored lines are replaced by those in memory; since the list is empty, none
    // remain.
    p->Salvo(true);
    EXPECT_TRUE(filas(mic(), fondo).isEmpty());
    // Takes the code and the lines as arguments, so it writes them although the object's own list
    // is empty at this point.
    p->salvoImagen(1, QStringList{QStringLiteral("1111"), QStringLiteral("2222")});
    EXPECT_EQ(filas(mic(), fondo), (QStringList{QStringLiteral("1111"), QStringLiteral("2222")}));
}

TEST_P(Plantillas, UnaEmpresaPaisYTipoTieneUnaSolaAsignacion)
{
    columnas_de_las_actualizaciones();
    lleno(*p);
    p->Salvo(false);
    // Code 0 marks a template that is not stored yet, so the next save inserts a second one
    // instead of rewriting the first.
    p->SetCodigo(0);
    p->Nombre = QStringLiteral("otra");
    p->Salvo(false);
    EXPECT_EQ(p->doyID(), 2);
    // Both templates were saved for company 5, country 858 and CRT. The assignment moves to the
    // last one saved, leaving one row instead of two.
    EXPECT_EQ(filas(mic(), QStringLiteral("select CodigoPlantilla from IMPTE006 where empresa = 5 and pais = 858")),
              QStringList{QStringLiteral("2")});
}

TEST_P(Plantillas, UnGuardadoQueFallaNoDejaNada)
{
    columnas_de_las_actualizaciones();
    lleno(*p);
    p->Salvo(false);
    const QString objetos = QStringLiteral("select orden, nombre from IMPTE002 where IDPlantilla = 1 order by orden");
    const QStringList antes = filas(mic(), objetos);
    // Two objects must be there first; comparing one empty list with another later would prove
    // nothing.
    ASSERT_EQ(antes.size(), 2);

    struct Caso { const char* que; std::function<void(PlantillaImpresion&)> cambio; };
    // The text that is too long sits in a different place each time: a text line, the second
    // object's name, a picture line, the template's own name. A late refusal must undo as much as
    // an early one.
    const Caso casos[] = {
        {"línea de texto de 251", [](PlantillaImpresion& x) { x.Campos.get_item(0)->Texto << QString(251, QLatin1Char('x')); }},
        {"nombre de objeto de 101", [](PlantillaImpresion& x) { x.Campos.get_item(1)->Nombre = QString(101, QLatin1Char('n')); }},
        {"línea de imagen de 201", [](PlantillaImpresion& x) { x.Campos.get_item(1)->Img << QString(201, QLatin1Char('F')); }},
        {"nombre de plantilla de 101", [](PlantillaImpresion& x) { x.Nombre = QString(101, QLatin1Char('p')); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // An existing template keeps its objects.
        PlantillaImpresion x(dna(), mic());
        // Each case loads its own copy, so the change of one case does not carry into the next.
        ASSERT_TRUE(x.CargoPorCodigo(1));
        // A valid extra object: if part of the save stayed, the list of objects would show it as a
        // third row.
        x.Campos.add().Nombre = QStringLiteral("nuevo");
        c.cambio(x);
        EXPECT_THROW(x.Salvo(true), ErrorBase);
        EXPECT_EQ(filas(mic(), objetos), antes);
        // A new one gets no code and leaves no row.
        x.SetCodigo(0);
        // The object still has the long text and now code 0, so this save would insert a new
        // template.
        EXPECT_THROW(x.Salvo(true), ErrorBase);
        // After the failure the object must not keep a code that was never stored, or its next
        // save would be taken for an update.
        EXPECT_EQ(x.doyID(), 0);
        // The one row is the template saved at the start of the test.
        EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE001")), 1);
    }
}

TEST_P(Plantillas, LosCodigosNuevosSonPositivosAunqueSoloHayaPredeterminadas)
{
    columnas_de_las_actualizaciones();
    // With these rows the highest code is -1, and adding one would give 0, the mark of a template
    // not stored yet. The first new code must be 1.
    for (int codigo : {-1, -2, -3})
        en_mic(QStringLiteral("insert into IMPTE001 (codigo, nombre) values (%1, 'Predeterminado')").arg(codigo));
    lleno(*p);
    p->Salvo(false);
    EXPECT_EQ(p->doyID(), 1);
}

TEST_P(Plantillas, UnaPredeterminadaSinCabezalLoRecibeAlGuardarse)
{
    columnas_de_las_actualizaciones();
    lleno(*p);
    // A negative code that has no row yet. Saving must insert the header under that same code
    // rather than hand out a new one.
    p->SetCodigo(-2);
    p->Pais = 0;
    p->Empresa = 0;
    p->Salvo(false);
    PlantillaImpresion otra(dna(), mic());
    ASSERT_TRUE(otra.CargoPorCodigo(-2));
    EXPECT_EQ(otra.Nombre, QStringLiteral("CRT ACME 858"));
    EXPECT_EQ(otra.Campos.Count(), 2);
}

TEST_P(Plantillas, LaPlantillaDeUnDocumentoSeEligePorEmpresaPaisYTipo)
{
    columnas_de_las_actualizaciones();
    // Templates 1..9 and the built-in CRT template; the assignments are written afterwards.
    for (int codigo = 1; codigo <= 9; ++codigo) {
        // Clearing brings the code back to 0, so the nine saves create the codes 1 to 9 in turn.
        p->inicializo();
        p->Nombre = QStringLiteral("P%1").arg(codigo);
        // A company of its own for each template, 101 to 109, keeps one save from taking over
        // another's assignment; none of the cases asks for these companies.
        p->Empresa = 100 + codigo;
        p->Tipo = QStringLiteral("MIC");
        // The object's name carries the code, so the cases can tell whose objects were loaded.
        p->Campos.add().Nombre = QStringLiteral("objeto de %1").arg(codigo);
        p->Salvo(false);
    }
    p->inicializo();
    p->Nombre = QStringLiteral("Predeterminado-CRT-0");
    p->Tipo = QStringLiteral("CRT");
    p->Campos.add().Nombre = QStringLiteral("objeto de -2");
    p->SetCodigo(-2);
    p->Salvo(false);
    // Removes what the saves assigned, so the rows below alone decide which positive code is
    // found.
    en_mic(QStringLiteral("delete from IMPTE006 where CodigoPlantilla > 0"));
    // Each text holds template, company, country, kind and flag, in column order. Country 0 stands
    // for any country.
    const char* const asignaciones[] = {
        "3, 5, 858, 'MIC', 1", "4, 5, 0, 'MIC', 0",   "6, 5, 32, 'CRT', 0",   "7, 5, 32, 'CRT', 0",
        "8, 6, 0, 'CRT', 0",   "9, 6, 0, 'CRT', 1",   "0, 8, 0, 'MIC', 0",    "2, 9, 858, 'MICCRT', 0",
    };
    for (const char* a : asignaciones)
        en_mic(QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values (%1)")
                   .arg(QLatin1String(a)));

    struct Caso { int pais, empresa, tipo; bool carga; int codigo; bool solo_datos; };
    // The search goes from company and country to company with country 0, then to the built-in
    // template of the kind. For {32, 5, 1}, company 5 has no MIC row for country 32, so its row
    // with country 0 gives template 4. For {32, 5, 2}, templates 6 and 7 both match and 7 is
    // taken.
    const Caso casos[] = {
        {858, 5, 1, true, 3, true},      // the company's template for the country
        {32, 5, 1, true, 4, false},      // the company's template for any country
        {32, 5, 2, true, 7, false},      // of two for the country, the highest code
        {858, 6, 2, true, 9, true},      // of two for any country, the highest code
        {858, 7, 2, true, -2, false},    // no template of the company: the built-in one of the type
        {858, 7, 1, false, 0, false},    // no built-in template of the type stored
        {858, 9, 4, true, 2, false},     // the second CRT slot uses the continuation template
        {32, 9, 4, false, 0, false},     // which has no built-in template
        {858, 8, 1, false, 0, false},    // an assignment to code 0 loads nothing
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.pais << "/" << c.empresa << "/" << c.tipo);
        PlantillaImpresion x(dna(), mic());
        // Set beforehand, so that the cases expecting false prove that the load writes the flag.
        x.SoloDatos = true;
        EXPECT_EQ(x.Cargo_X_Pais_Empresa(c.pais, c.empresa, c.tipo), c.carga);
        // A failed search leaves code 0, also when an assignment was found but points to no
        // template.
        EXPECT_EQ(x.doyID(), c.codigo);
        if (c.carga) {
            EXPECT_EQ(x.SoloDatos, c.solo_datos);
            ASSERT_EQ(x.Campos.Count(), 1);
            EXPECT_EQ(x.Campos.get_item(0)->Nombre, QStringLiteral("objeto de %1").arg(c.codigo));
        }
    }
}

TEST_P(Plantillas, SinObjetosPropiosSeUsanLosDeLaPlantillaDeReferenciaDelMismoCodigo)
{
    columnas_de_las_actualizaciones();
    tablas_de_referencia();
    // The object hangs on code 1, the code the main database gives to the template saved below.
    en_dna(QStringLiteral("insert into IMPTE002 (IDPlantilla, Orden, TipoCampo, Nombre, DataField, Diagonal, ParentFont, FontSize) "
                          "values (1, 0, 'TfrxMemoView', 'Memo8', 'CAMPO8-0', 1, 0, 12)"));
    // The tildes stand for blanks and come back as blanks in the loaded text.
    en_dna(QStringLiteral("insert into IMPTE003 values (1, 0, 0, '[XMLCabezalMIC.~CAMPO8-0~]')"));
    // Saved without objects on purpose; only then are those of the reference template with the
    // same code used.
    p->Nombre = QStringLiteral("sin objetos");
    p->Tipo = QStringLiteral("MIC");
    p->Salvo(false);
    PlantillaImpresion x(dna(), mic());
    ASSERT_TRUE(x.CargoPorCodigo(1));
    ASSERT_EQ(x.Campos.Count(), 1);
    EXPECT_EQ(x.Campos.get_item(0)->Nombre, QStringLiteral("Memo8"));
    EXPECT_TRUE(x.Campos.get_item(0)->Diagonal);
    EXPECT_EQ(x.Campos.get_item(0)->Texto, QStringList{QStringLiteral("[XMLCabezalMIC. CAMPO8-0 ]")});
    // The size of 12 stored in the reference table is not taken on this path; the object keeps 0.
    EXPECT_EQ(x.Campos.get_item(0)->FontSize, 0);
}

TEST_P(Plantillas, EnLaBaseDeReferenciaLosBlancosSeGuardanComoTildesYQuedaUnaAsignacion)
{
    tablas_de_referencia();
    en_dna(QStringLiteral("insert into IMPTE001 (codigo, nombre) values (2, 'CRT')"));
    // Together with the next row, template 2 has two assignments. The save must replace both with
    // one built from the object's own company, country and kind.
    en_dna(QStringLiteral("insert into IMPTE006 values (2, 5, 858, 'CRT', 0)"));
    en_dna(QStringLiteral("insert into IMPTE006 values (2, 6, 32, 'CRT', 0)"));
    lleno(*p);
    // Gives the picture a data field that is not a numbered print field, so the two objects can be
    // told apart when the font size is read.
    p->Campos.get_item(1)->DataField = QStringLiteral("LOGO");
    // The code names the reference template to rewrite, the one inserted at the start of the test.
    p->SetCodigo(2);
    p->Empresa = 0;
    p->Pais = 0;
    p->SalvoDNA();
    EXPECT_EQ(filas(dna(), QStringLiteral("select CodigoPlantilla, Empresa, Pais, tipo from IMPTE006")),
              QStringList{QStringLiteral("2|0|0|CRT")});
    EXPECT_EQ(filas(dna(), QStringLiteral("select texto from IMPTE003 where IDPlantilla = 2 order by orden, ordinal")),
              (QStringList{QStringLiteral("[XMLCabezalCRT.~CAMPO4-0~]"), QStringLiteral("segunda~línea")}));
    EXPECT_EQ(filas(dna(), QStringLiteral("select Linea from IMPTE009 where IDPlantilla = 2 order by orden")),
              (QStringList{QStringLiteral("0A0B"), QStringLiteral("0C0D")}));
    // Both objects get a size after the save, so the difference seen below comes from the load and
    // not from the stored data.
    en_dna(QStringLiteral("update IMPTE002 set FontSize = 14 where 1=1"));

    // Loaded from the reference database it is a new template that prints its form.
    PlantillaImpresion x(dna(), mic());
    // Flag and country are set before the load to show what it touches: the flag is cleared and
    // the country kept.
    x.SoloDatos = true;
    x.Pais = 32;
    ASSERT_TRUE(x.CargoPorCodigoDNA(2, true));
    // Code 0 makes the next save create a template in the main database instead of rewriting one
    // whose code happens to match.
    EXPECT_EQ(x.doyID(), 0);
    EXPECT_FALSE(x.SoloDatos);
    EXPECT_EQ(x.Pais, 32);
    EXPECT_EQ(x.Nombre, QStringLiteral("CRT ACME 858"));
    ASSERT_EQ(x.Campos.Count(), 2);
    EXPECT_EQ(x.Campos.get_item(0)->Texto,
              (QStringList{QStringLiteral("[XMLCabezalCRT. CAMPO4-0 ]"), QStringLiteral("segunda línea")}));
    EXPECT_EQ(x.Campos.get_item(0)->FontSize, 14);   // bound to a print field
    EXPECT_EQ(x.Campos.get_item(1)->FontSize, 0);
    // The object was saved with three picture lines, but this load does not bring them; the
    // background picture does come.
    EXPECT_TRUE(x.Campos.get_item(1)->Img.isEmpty());
    EXPECT_EQ(x.Img, (QStringList{QStringLiteral("0A0B"), QStringLiteral("0C0D")}));
    EXPECT_FALSE(x.CargoPorCodigoDNA(3, true));
}

TEST_P(Plantillas, ElObjetoCreaLasTablasQueFaltan)
{
    // A database of an older version: template tables without the picture tables.
    p.reset();
    // The object built in SetUp had its tables ready, so the two picture tables are removed to get
    // the older state.
    for (const char* t : {"IMPTE009", "IMPTE010"})
        en_mic(QStringLiteral("drop table %1").arg(QLatin1String(t)));
    en_mic(QStringLiteral("insert into IMPTE001 (codigo, nombre) values (7, 'vieja')"));
    // The tables are made by the constructor, without any further call, and the rows of the
    // existing tables stay.
    p = std::make_unique<PlantillaImpresion>(dna(), mic());
    EXPECT_EQ(filas(mic(), QStringLiteral("select codigo, nombre from IMPTE001")), QStringList{QStringLiteral("7|vieja")});
    for (const char* t : {"IMPTE001", "IMPTE002", "IMPTE003", "IMPTE004", "IMPTE005", "IMPTE006", "IMPTE009", "IMPTE010"})
        EXPECT_TRUE(se_lee(mic(), QStringLiteral("select * from %1 where 1=0").arg(QLatin1String(t)))) << t;
    // Its unique indexes refuse a second line of the same order.
    en_mic(QStringLiteral("insert into IMPTE009 values (7, 0, 'A')"));
    EXPECT_THROW(en_mic(QStringLiteral("insert into IMPTE009 values (7, 0, 'B')")), ErrorBD);
    // Nothing is created in the reference database.
    EXPECT_FALSE(se_lee(dna(), QStringLiteral("select * from IMPTE001 where 1=0")));
}

TEST_P(Plantillas, LosValoresDeLosObjetosSeLeenYCambianPorSuCampoDeImpresion)
{
    // Works in memory only. The references a, b and c are read after later additions, so the
    // collection must not move its objects when it grows.
    CampoPlantilla& a = p->Campos.add();
    a.DataField = QStringLiteral("CAMPO1-0");
    a.Texto = QStringList{QStringLiteral("uno"), QStringLiteral("dos")};
    CampoPlantilla& b = p->Campos.add();
    b.DataField = QStringLiteral("CAMPO2-0");
    CampoPlantilla& c = p->Campos.add();
    c.DataField = QStringLiteral("CAMPO1-0");
    c.Texto = QStringList{QStringLiteral("tres")};
    // Each line ends in CR LF, the last one too. Two objects share this field and the later one
    // answers.
    EXPECT_EQ(p->Campos.Doy_Valor(QStringLiteral("CAMPO1-0")), QStringLiteral("tres\r\n"));   // the last object
    EXPECT_EQ(p->Campos.Doy_Valor(QStringLiteral("CAMPO9-0")), QString());
    // Changing reaches every object with the field, unlike reading, and replaces all its lines:
    // the two lines of a become one.
    p->Campos.Modifico_Valor(QStringLiteral("CAMPO1-0"), QStringLiteral("nuevo"));
    EXPECT_EQ(a.Texto, QStringList{QStringLiteral("nuevo")});
    EXPECT_EQ(c.Texto, QStringList{QStringLiteral("nuevo")});
    EXPECT_TRUE(b.Texto.isEmpty());
    // The index equal to the count is already outside and gives null.
    EXPECT_EQ(p->Campos.get_item(3), nullptr);
}

INSTANCIO_MOTORES(Plantillas);

TEST(PlantillaSinBase, TipoDeDocumentoYValoresDeLosObjetos)
{
    struct Caso { int tipo; const char* texto; };
    // Kinds 3 and 4, the two CRT slots of one sheet, share a text. Numbers outside 1 to 4 give an
    // empty text and no error.
    const Caso casos[] = {{1, "MIC"}, {2, "CRT"}, {3, "MICCRT"}, {4, "MICCRT"}, {0, ""}, {5, ""}, {-1, ""}};
    for (const Caso& c : casos)
        EXPECT_EQ(PlantillaImpresion::Doy_desc_tipo_Doc(c.tipo), QLatin1String(c.texto)) << c.tipo;
}
