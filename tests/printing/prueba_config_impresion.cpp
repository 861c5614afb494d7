// The work behind the template configuration form: choosing and loading a template, saving the
// designer's definition, deleting, copying, importing and exporting, with the questions and
// messages the user sees, on a database made as a new installation's.

#include "base_armado.h"
#include "base/ajustes.h"
#include "printing/config_impresion.h"
#include "printing/datos_impresion.h"
#include "printing/modelo_disenio.h"
#include "support/grabador_mensajes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// Runs the operations of the template form against a database and checks the results in three
// places: the questions and errors kept by the message recorder, the rows of the IMPTE tables, and
// the template left in gl_plantilla_impresion. definir comes before salvar, because it loads into
// that global the template that salvar then stores; afterwards its Codigo is the number of the
// stored one. Several tests read the template back through a second PlantillaImpresion, so what
// memory still holds cannot pass for what was written. The last tests use no fixture and cover the
// typed word and the type codes.
class Configuracion : public BaseArmado {
protected:
    Configuracion() : BaseArmado(false) {}

    void SetUp() override
    {
        BaseArmado::SetUp();
        // A skip or a fatal failure in the base only marks the test and returns, it does not
        // unwind, so the flags have to be looked at here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The three built-in templates must be in place first: the tests find them under negative
        // codes, such as -1 for MIC and -2 for CRT. If the count differs, the ASSERT leaves SetUp
        // with c still null and GoogleTest does not run the test body.
        ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
        // Company 2 has slashes, dots and a colon in its name so that the template names made from
        // it can be checked. sel hands over the same spelling, and the two must stay equal.
        en_mic(QStringLiteral("insert into TR600110 (codigo, nombre, pais) values (2, 'S/A ../:NORTE', 858)"));
        c = std::make_unique<ConfigImpresion>(*gl_plantilla_impresion);
    }
    void TearDown() override
    {
        // The controller was built on the object behind gl_plantilla_impresion, so it goes first,
        // before the base takes down what its SetUp prepared.
        c.reset();
        BaseArmado::TearDown();
    }

    static SeleccionConfig sel(const char* tipo, int empresa, int pais, bool dna = false)
    {
        // Builds what the form would hand over. Company 0 stands for the built-in template and
        // turns predeterminada on, so a test that wants company 0 without it must clear the flag
        // afterwards. Countries other than 858 and 32 get an empty name: sel("MIC", 0, 0) gives
        // "Predeterminada", the flag set and no country name.
        SeleccionConfig s;
        s.tipo = QString::fromUtf8(tipo);
        s.empresa = empresa;
        s.empresaNom = empresa == 1 ? QStringLiteral("TRANSPORTES SUR")
                                    : empresa == 2 ? QStringLiteral("S/A ../:NORTE") : QStringLiteral("Predeterminada");
        s.predeterminada = empresa == 0;
        s.pais = pais;
        s.paisNom = pais == 858 ? QStringLiteral("URUGUAY") : pais == 32 ? QStringLiteral("ARGENTINA") : QString();
        s.dna = dna;
        return s;
    }
    // The assignments of the main database: "template|company|country|type", by template.
    QStringList asignaciones()
    {
        // The order makes two whole lists comparable, which the check that nothing changed in
        // CopiarDesdeOtraEmpresa depends on. The other tests look for one complete row with
        // contains.
        return filas(mic(), QStringLiteral("select CodigoPlantilla, Empresa, Pais, tipo from IMPTE006 "
                                           "order by CodigoPlantilla, Empresa, Pais"));
    }
    int plantillas() { return entero(mic(), QStringLiteral("select count(*) from IMPTE001")); }
    QString nombre(int codigo)
    {
        // value(0) gives an empty string when no template has the code, so a missing template
        // fails the caller's comparison instead of reading past the end of the list.
        return filas(mic(), QStringLiteral("select Nombre from IMPTE001 where codigo = %1").arg(codigo)).value(0);
    }
    // Defines a company's template as the form's "Definir" and "Salvar" do, unchanged.
    int guardo_para(int empresa, int pais, const char* tipo = "CRT")
    {
        const SeleccionConfig s = sel(tipo, empresa, pais);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns an int. The call also decides what salvar does next: a company with no template
        // leaves Codigo at 0, and salvar then makes a new one.
        EXPECT_TRUE(c->definir(s).cargada);
        ConfigImpresion::OpcionesSalvar o;
        o.definida = false;
        EXPECT_TRUE(c->salvar(gl_plantilla_impresion->definicion_fr3(), s, o));
        return gl_plantilla_impresion->Codigo;
    }

    // Keeps the messages and answers the questions. Answers queued with respondo are used up in
    // order, and a question with none queued counts as accepted, which is why the tests queue an
    // answer only where a No matters.
    GrabadorMensajes m;
    std::unique_ptr<ConfigImpresion> c;
};

TEST_P(Configuracion, DefinirRechazaUnaSeleccionIncompleta)
{
    // A null error marks the one case that must load. In the others definir has to leave exactly
    // one error and bloquea false.
    struct Caso {
        const char* tipo;
        int empresa;
        bool predeterminada;
        bool dna;
        const char* error;
    } casos[] = {
        {"", 1, false, false, "Debe seleccionar un tipo de documento"},
        {"OTRO", 1, false, false, "Debe seleccionar un tipo de documento"},
        {"DORSO MIC", 1, false, false, "Este tipo de documento pertenece a la DNA, no a las plantillas del cliente"},
        {"DORSO CONT", 0, true, false, "Este tipo de documento pertenece a la DNA, no a las plantillas del cliente"},
        {"CRT", 0, false, false, "No se encontro ninguna plantilla"},     // no company, not the built-in one
        {"DORSO MIC", 0, false, true, nullptr},                             // the reference back side
    };
    for (const Caso& k : casos) {
        m.limpio();
        SeleccionConfig s = sel(k.tipo, k.empresa, 858, k.dna);
        // sel turns the flag on for company 0, so it is overwritten here. Without this the fifth
        // case would ask for the built-in CRT, which exists, and no error would appear.
        s.predeterminada = k.predeterminada;
        const auto r = c->definir(s);
        const auto errores = m.textos(TipoMensaje::Error);
        if (k.error) {
            EXPECT_FALSE(r.bloquea) << k.tipo;
            // Fatal on purpose: errores[0] on the next line must not be read from an empty vector.
            ASSERT_EQ(errores.size(), 1u) << k.tipo;
            EXPECT_EQ(errores[0], QString::fromUtf8(k.error)) << k.tipo;
        } else {
            EXPECT_TRUE(errores.empty()) << k.tipo;
            EXPECT_TRUE(r.bloquea);
            // The 5 is the code doy_codigo_tipo gives for "DORSO MIC".
            EXPECT_EQ(r.referencia, QStringLiteral("Referencia de plantilla: 5"));
        }
    }
}

TEST_P(Configuracion, UnaEmpresaSinPlantillaGuardaUnaNuevaConSuNombre)
{
    const SeleccionConfig s = sel("CRT", 2, 858);
    const auto r = c->definir(s);
    ASSERT_TRUE(r.cargada);
    EXPECT_FALSE(r.bloquea);                        // the built-in template, to become the company's
    // Code 0 means not stored yet. salvar replaces it with a positive number, and from then on a
    // second salvar finds the number and updates that template.
    EXPECT_EQ(gl_plantilla_impresion->Codigo, 0);
    EXPECT_EQ(r.utilizar_predeterminada, std::optional<bool>(false));

    ModeloDisenio d;
    ASSERT_TRUE(d.cargo(gl_plantilla_impresion->definicion_fr3()));
    // Counted before the field is added, so after saving there must be objetos + 1 fields and the
    // new one sits at index objetos, the last place.
    const int objetos = d.cantidad();
    ASSERT_GT(d.agrego_campo(QStringLiteral("XMLCabezalCRT"), QStringLiteral("CAMPO9-0"), QPointF(100, 200)), 0);

    ConfigImpresion::OpcionesSalvar o;
    // definida false makes salvar record the "Debe definir" error before its question, hence the
    // two messages below in that order. imprime_formulario false comes back as SoloDatos true when
    // the template is read again.
    o.definida = false;
    o.imprime_formulario = false;
    m.limpio();
    ASSERT_TRUE(c->salvar(d.definicion(), s, o));
    ASSERT_EQ(m.mensajes.size(), 2u);
    EXPECT_EQ(m.mensajes[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(m.mensajes[0].texto, QStringLiteral("Debe definir la plantilla primero"));
    EXPECT_EQ(m.mensajes[1].tipo, TipoMensaje::Advertencia);
    EXPECT_EQ(m.mensajes[1].texto, QStringLiteral("Reemplazara los datos existentes. Continua?"));

    const int nueva = gl_plantilla_impresion->Codigo;
    EXPECT_GT(nueva, 0);
    // The company name is only a name: slashes and dots never reach a path.
    EXPECT_EQ(nombre(nueva), QStringLiteral("S/A ../:NORTE-CRT-858"));
    EXPECT_TRUE(asignaciones().contains(QStringLiteral("%1|2|858|CRT").arg(nueva)));
    // A separate object loads from the database. The arguments are country, company and type code,
    // in that order, so 858, 2, 2 is Uruguay, company 2, CRT.
    PlantillaImpresion leida(dna(), mic());
    ASSERT_TRUE(leida.Cargo_X_Pais_Empresa(858, 2, 2));
    EXPECT_EQ(leida.Codigo, nueva);
    EXPECT_TRUE(leida.SoloDatos);
    EXPECT_EQ(leida.Campos.Count(), objetos + 1);
    // The set and field names are stored inside brackets with a space after the dot and another
    // before the closing bracket, and the comparison includes those spaces.
    EXPECT_EQ(leida.Campos.get_item(objetos)->Texto, QStringList{QStringLiteral("[XMLCabezalCRT. CAMPO9-0 ]")});

    // Saving again updates the same template instead of making another.
    const int antes = plantillas();
    ASSERT_TRUE(c->salvar(d.definicion(), s, o));
    EXPECT_EQ(gl_plantilla_impresion->Codigo, nueva);
    EXPECT_EQ(plantillas(), antes);
}

TEST_P(Configuracion, LaPredeterminadaSeEditaEnSuLugar)
{
    SeleccionConfig s = sel("MIC", 0, 0);
    const auto r = c->definir(s);
    // bloquea is true here because the selection already has a stored template, and false in the
    // previous test, where the template was still to be made.
    ASSERT_TRUE(r.bloquea);
    EXPECT_EQ(r.referencia, QStringLiteral("Referencia de plantilla: -1"));
    EXPECT_EQ(r.utilizar_predeterminada, std::optional<bool>(true));
    const int antes = plantillas();

    ModeloDisenio d;
    ASSERT_TRUE(d.cargo(gl_plantilla_impresion->definicion_fr3()));
    ASSERT_TRUE(d.muevo({0}, 3.779, 0));
    // The expected text is taken from the model after the move, not worked out by hand. numero_fr3
    // formats the stored number the same way below, so the two can be compared as strings.
    const QString left = d.valor(0, QStringLiteral("Left"));
    ConfigImpresion::OpcionesSalvar o;
    o.utilizar_predeterminada = true;
    ASSERT_TRUE(c->salvar(d.definicion(), s, o));

    EXPECT_EQ(plantillas(), antes);
    EXPECT_EQ(nombre(-1), QStringLiteral("Predeterminado-MIC-0"));
    EXPECT_TRUE(asignaciones().contains(QStringLiteral("-1|0|0|MIC")));
    PlantillaImpresion leida(dna(), mic());
    ASSERT_TRUE(leida.CargoPorCodigo(-1));
    EXPECT_EQ(numero_fr3(leida.Campos.get_item(0)->CLeft), left);
}

TEST_P(Configuracion, UtilizarComoPredeterminadaDejaLaAsignacionDeLaEmpresa)
{
    const SeleccionConfig s = sel("CRT", 1, 858);
    ASSERT_TRUE(c->definir(s).cargada);
    ConfigImpresion::OpcionesSalvar o;
    o.definida = false;
    // Even with this flag a company's selection keeps its own template. Three things must hold
    // afterwards: a row joining the new number to company 1, the row -2|0|0|CRT unchanged, and no
    // row joining -2 to company 1.
    o.utilizar_predeterminada = true;
    ASSERT_TRUE(c->salvar(gl_plantilla_impresion->definicion_fr3(), s, o));
    const int propia = gl_plantilla_impresion->Codigo;
    ASSERT_GT(propia, 0);

    EXPECT_TRUE(asignaciones().contains(QStringLiteral("%1|1|858|CRT").arg(propia)));
    EXPECT_TRUE(asignaciones().contains(QStringLiteral("-2|0|0|CRT")));
    EXPECT_FALSE(asignaciones().contains(QStringLiteral("-2|1|858|CRT")));
    PlantillaImpresion leida(dna(), mic());
    ASSERT_TRUE(leida.Cargo_X_Pais_Empresa(858, 1, 2));     // the company's documents still print
    EXPECT_EQ(leida.Codigo, propia);
    EXPECT_EQ(nombre(-2), QStringLiteral("Predeterminado-CRT-0"));
}

TEST_P(Configuracion, EliminarPlantillaPreguntaYRespetaLasCompartidas)
{
    const int propia = guardo_para(1, 858);
    const int compartida = guardo_para(2, 858);
    // Gives the template of company 2 a second user, company 1 in country 32. Deleting it for
    // company 2 must then remove only the row 2|858 and leave the stored template for the other.
    en_mic(QStringLiteral("insert into IMPTE006 (CodigoPlantilla, Empresa, Pais, tipo, solodatos) values (%1, 1, 32, 'CRT', 0)")
               .arg(compartida));

    // Without a company nothing is asked.
    m.limpio();
    EXPECT_EQ(c->elimino_plantilla(sel("CRT", 0, 858)), ConfigImpresion::Resultado::FaltaSeleccion);
    EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Falta seleccionar documento para eliminar")});

    // Answered No: nothing goes.
    ASSERT_TRUE(c->definir(sel("CRT", 2, 858)).bloquea);
    m.limpio();
    // Covers one question only. The deletion after it has no queued answer and is therefore
    // accepted.
    m.respondo({false});
    EXPECT_EQ(c->elimino_plantilla(sel("CRT", 2, 858)), ConfigImpresion::Resultado::NoHecho);
    EXPECT_EQ(m.textos(TipoMensaje::Advertencia),
              std::vector<QString>{QStringLiteral("Eliminar la plantilla (%1) CRT de S/A ../:NORTE para el pais URUGUAY?")
                                       .arg(compartida)});
    EXPECT_TRUE(asignaciones().contains(QStringLiteral("%1|2|858|CRT").arg(compartida)));

    // The shared template loses only this company's assignment.
    m.limpio();
    EXPECT_EQ(c->elimino_plantilla(sel("CRT", 2, 858)), ConfigImpresion::Resultado::Hecho);
    EXPECT_EQ(m.textos(TipoMensaje::Informacion), std::vector<QString>{QStringLiteral("Proceso terminado")});
    EXPECT_FALSE(asignaciones().contains(QStringLiteral("%1|2|858|CRT").arg(compartida)));
    EXPECT_TRUE(asignaciones().contains(QStringLiteral("%1|1|32|CRT").arg(compartida)));
    EXPECT_EQ(nombre(compartida), QStringLiteral("S/A ../:NORTE-CRT-858"));

    // One nobody else uses goes with all its rows.
    ASSERT_TRUE(c->definir(sel("CRT", 1, 858)).bloquea);
    EXPECT_EQ(c->elimino_plantilla(sel("CRT", 1, 858)), ConfigImpresion::Resultado::Hecho);
    // Company 1 also has a row for country 32, but that one points to the shared template. The
    // template in propia had a single assignment, so it goes completely, with its rows in
    // IMPTE002.
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE001 where codigo = %1").arg(propia)), 0);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE002 where IDPlantilla = %1").arg(propia)), 0);
}

TEST_P(Configuracion, EliminarTodasQuitaLasAsignacionesDelPais)
{
    const int uy = guardo_para(1, 858);
    // Country 0 is an assignment of its own, not a wildcard: deleting for 858 must leave it. The
    // cases run with 858 first for that reason, since in the other order the row checked as still
    // present would already be gone.
    const int cualquiera = guardo_para(1, 0);
    struct Caso {
        int pais;
        const char* pregunta;
    } casos[] = {
        {858, "Eliminara TODAS las plantillas del CRT de TRANSPORTES SUR para el pais URUGUAY?. Continua?"},
        {0, "Eliminara TODAS las plantillas del CRT de TRANSPORTES SUR. Continua?"},
    };
    m.limpio();
    EXPECT_EQ(c->elimino_todas(sel("", 1, 858)), ConfigImpresion::Resultado::FaltaSeleccion);
    EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("Falta seleccionar documento y/o empresa")});
    for (const Caso& k : casos) {
        m.limpio();
        EXPECT_EQ(c->elimino_todas(sel("CRT", 1, k.pais)), ConfigImpresion::Resultado::Hecho);
        EXPECT_EQ(m.textos(TipoMensaje::Advertencia), std::vector<QString>{QString::fromUtf8(k.pregunta)});
        if (k.pais == 858) {
            EXPECT_FALSE(asignaciones().contains(QStringLiteral("%1|1|858|CRT").arg(uy)));
            EXPECT_TRUE(asignaciones().contains(QStringLiteral("%1|1|0|CRT").arg(cualquiera)));
        } else {
            EXPECT_FALSE(asignaciones().contains(QStringLiteral("%1|1|0|CRT").arg(cualquiera)));
        }
    }
    EXPECT_EQ(nombre(uy), QStringLiteral("TRANSPORTES SUR-CRT-858"));     // the templates stay stored
}

TEST_P(Configuracion, CopiarDesdeOtraEmpresa)
{
    ASSERT_TRUE(c->definir(sel("CRT", 1, 858)).cargada);
    ModeloDisenio d;
    ASSERT_TRUE(d.cargo(gl_plantilla_impresion->definicion_fr3()));
    // The extra field makes this template differ from the built-in one, so the count read from the
    // copy proves that the content came from company 1.
    d.agrego_campo(QStringLiteral("XMLCabezalCRT"), QStringLiteral("CAMPO7-0"), QPointF(10, 10));
    ConfigImpresion::OpcionesSalvar o;
    o.definida = false;
    ASSERT_TRUE(c->salvar(d.definicion(), sel("CRT", 1, 858), o));
    const int origen_codigo = gl_plantilla_impresion->Codigo;

    const DataCopia destino{2, QStringLiteral("S/A ../:NORTE"), 32, QStringLiteral("ARGENTINA")};
    m.limpio();
    // Type 0 fails the first call and an empty destination the second. Each leaves the same error,
    // so the recorder holds it twice.
    EXPECT_FALSE(ConfigImpresion::puedo_pedir_origen(0, destino));
    EXPECT_FALSE(ConfigImpresion::puedo_pedir_origen(2, DataCopia{}));
    EXPECT_EQ(m.textos(TipoMensaje::Error), (std::vector<QString>(2, QStringLiteral("Debe seleccionar el tipo de documento y la empresa"))));
    EXPECT_TRUE(ConfigImpresion::puedo_pedir_origen(2, destino));

    // The dialog closed without a company: nothing is said or done; a name without code is refused.
    m.limpio();
    const int antes = plantillas();
    EXPECT_FALSE(c->copio_desde(2, DataCopia{}, destino, sel("CRT", 2, 32)));
    EXPECT_TRUE(m.mensajes.empty());
    EXPECT_FALSE(c->copio_desde(2, DataCopia{0, QStringLiteral("NADIE"), 0, QString()}, destino, sel("CRT", 2, 32)));
    EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{QStringLiteral("La empresa desde la que quiere copiar es incorrecta")});
    EXPECT_EQ(plantillas(), antes);

    m.limpio();
    const DataCopia origen{1, QStringLiteral("TRANSPORTES SUR"), 858, QStringLiteral("URUGUAY")};
    ASSERT_TRUE(c->copio_desde(2, origen, destino, sel("CRT", 2, 32)));
    EXPECT_EQ(m.textos(TipoMensaje::Advertencia),
              std::vector<QString>{QStringLiteral("Reemplazara toda la informacion de la empresa seleccionada como origen. Continua?")});
    const int copia = gl_plantilla_impresion->Codigo;
    // The copy is a template with a number of its own, not a second assignment of the original.
    // Later changes to one therefore do not reach the other, and the original keeps its row.
    EXPECT_NE(copia, origen_codigo);
    PlantillaImpresion leida(dna(), mic());
    ASSERT_TRUE(leida.Cargo_X_Pais_Empresa(32, 2, 2));
    EXPECT_EQ(leida.Codigo, copia);
    EXPECT_EQ(leida.Campos.Count(), d.cantidad());
    EXPECT_TRUE(asignaciones().contains(QStringLiteral("%1|1|858|CRT").arg(origen_codigo)));

    // "Aplicar configuracion a" asks and changes nothing.
    const QStringList todas = asignaciones();
    m.limpio();
    EXPECT_TRUE(c->aplico_configuracion(origen));
    EXPECT_EQ(m.textos(TipoMensaje::Advertencia),
              std::vector<QString>{QStringLiteral("La configuracion seleccionada se aplicara al resto de las plantillas. Continua?")});
    EXPECT_EQ(asignaciones(), todas);
}

TEST_P(Configuracion, ExportarEImportarDefiniciones)
{
    QTemporaryDir dir;
    ASSERT_TRUE(c->definir(sel("CRT", 1, 858)).cargada);
    const QByteArray cargada = gl_plantilla_impresion->definicion_fr3();
    const QString exportado = dir.filePath(QStringLiteral("plantilla.fr3"));
    ASSERT_TRUE(c->exporto(exportado));
    QFile f(exportado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cargada);
    // Closed before the import reads the same path and the second export writes it. The same QFile
    // is opened again at the end, which would fail if it were still open.
    f.close();
    EXPECT_EQ(ConfigImpresion::importo(exportado), cargada);

    // Each refused text has one thing wrong: the first is well formed with a page but declares an
    // entity, the second breaks off inside a tag, the third has no page. The accepted one must
    // come back byte for byte.
    struct Caso {
        const char* nombre;
        QByteArray texto;
        bool valido;
    } casos[] = {
        {"entidad", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><TfrxReport><TfrxReportPage Name=\"&e;\"/></TfrxReport>", false},
        {"roto", "<TfrxReport><TfrxReportPage Name=\"Page1\"><TfrxMemoView", false},
        {"sin pagina", "<TfrxReport/>", false},
        {"con bandas",
         "<TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\"><TfrxMasterData Name=\"Banda1\">"
         "<TfrxMemoView Name=\"Dentro\"/></TfrxMasterData><TfrxMemoView Name=\"Memo1\" Left=\"1\" Top=\"1\" Width=\"10\" "
         "Height=\"10\" Text=\"a\"/></TfrxReportPage></TfrxReport>",
         true},
    };
    for (const Caso& k : casos) {
        const QString ruta = dir.filePath(QString::fromLatin1(k.nombre) + QStringLiteral(".fr3"));
        QFile g(ruta);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(k.texto);
        g.close();
        m.limpio();
        const QByteArray leido = ConfigImpresion::importo(ruta);
        if (k.valido) {
            EXPECT_EQ(leido, k.texto) << k.nombre;
            EXPECT_TRUE(m.mensajes.empty()) << k.nombre;
            ModeloDisenio d;
            ASSERT_TRUE(d.cargo(leido));
            // The band alone is listed; neither the memo inside it nor the free one appears.
            EXPECT_EQ(d.no_editables(), QStringList{QStringLiteral("Banda1 (TfrxMasterData)")});
        } else {
            EXPECT_TRUE(leido.isEmpty()) << k.nombre;
            EXPECT_EQ(m.textos(TipoMensaje::Error), std::vector<QString>{mensaje_definicion_no_valida()}) << k.nombre;
        }
    }
    // An import goes to the designer only: exporting again writes the template as it was loaded.
    ASSERT_TRUE(c->exporto(exportado));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), cargada);
}

TEST_P(Configuracion, LasOcultasDeLaEmpresaYLimpiaTodo)
{
    guardo_para(1, 858);
    guardo_para(1, 32);
    m.limpio();
    EXPECT_EQ(c->elimino_todas_empresa(sel("CRT", 1, 0), {0, 32, 858}), ConfigImpresion::Resultado::Hecho);
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion), std::vector<QString>{QStringLiteral("Eliminar las plantillas CRT de TRANSPORTES SUR ?")});
    // A row reads template|company|country|type, so "|1|" finds company 1 in any template:
    // "12|1|858|CRT" matches and "1|0|0|CRT" does not.
    for (const QString& a : asignaciones())
        EXPECT_FALSE(a.contains(QStringLiteral("|1|"))) << a.toStdString();

    m.limpio();
    // Yes to the first question and No to "¿Seguro?", so the call must return false. The second
    // call has nothing queued, both questions are accepted, and the template left loaded is that
    // of the last company in the list.
    m.respondo({true, false});
    EXPECT_FALSE(c->salvo_a_todas(gl_plantilla_impresion->definicion_fr3(), sel("CRT", 1, 858), true,
                                  {{1, QStringLiteral("TRANSPORTES SUR")}, {2, QStringLiteral("S/A ../:NORTE")}}));
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion),
              (std::vector<QString>{QStringLiteral("Se va a copiar la configuracion seleccionada a todas las empresas, continuar?"),
                                    QStringLiteral("¿Seguro?")}));
    EXPECT_TRUE(c->salvo_a_todas(gl_plantilla_impresion->definicion_fr3(), sel("CRT", 1, 858), true,
                                 {{1, QStringLiteral("TRANSPORTES SUR")}, {2, QStringLiteral("S/A ../:NORTE")}}));
    EXPECT_EQ(nombre(gl_plantilla_impresion->Codigo), QStringLiteral("S/A ../:NORTE-CRT-858"));

    m.limpio();
    // Used up by the first limpio_todo. The second is accepted and removes the built-in templates
    // too, so the count reaches 0.
    m.respondo({false});
    EXPECT_FALSE(c->limpio_todo());
    EXPECT_GT(plantillas(), 0);
    EXPECT_TRUE(c->limpio_todo());
    EXPECT_EQ(m.textos(TipoMensaje::Confirmacion).back(), QStringLiteral("Se va a eliminar totalmente la impresion, ¿desea continuar?"));
    EXPECT_EQ(plantillas(), 0);
}

TEST_P(Configuracion, ElDisenadorRecibeLosJuegosEntregados)
{
    // The data sets the designer offers are the ones handed, with the values they hold now: a set
    // not made is left out, a name is trimmed and a set without one takes the name of its kind.
    DatosImpresion caratula(dna());
    caratula.CargoPorCodigo(1);
    ASSERT_GT(caratula.Count(), 0);
    const QString campo = caratula.get_item(0)->Nombre;
    // Quotes, an accented letter and a character outside the basic plane, which takes two QChars,
    // must reach the designer unchanged.
    caratula.Modifico_Valor(campo, QStringLiteral("Peñarol \"ñ\" 🚚"));
    caratula.Nombre = QStringLiteral("  Cabezal propio ");
    DatosImpresion continuacion(dna());
    continuacion.CargoPorCodigo(3);
    ASSERT_GT(continuacion.Count(), 0);
    // Blanks only: trimmed, the name is empty, and the set is offered under the name of its kind,
    // XMLMicCrt.
    continuacion.Nombre = QStringLiteral("   ");

    const QList<JuegoDatosDisenio> juegos =
        juegos_datos_impresion(JuegosDatosImpresion{.caratula = &caratula, .continuacion = &continuacion});
    ASSERT_EQ(juegos.size(), 2);
    EXPECT_EQ(juegos[0].nombre, QStringLiteral("Cabezal propio"));
    EXPECT_EQ(juegos[0].campos.size(), caratula.Count());
    EXPECT_EQ(juegos[0].campos.first(), campo);
    EXPECT_EQ(juegos[0].valores.value(campo), QStringLiteral("Peñarol \"ñ\" 🚚"));
    EXPECT_EQ(juegos[1].nombre, QStringLiteral("XMLMicCrt"));
    EXPECT_EQ(juegos[1].campos.size(), continuacion.Count());
    EXPECT_TRUE(juegos_datos_impresion(JuegosDatosImpresion{}).isEmpty());
}

INSTANCIO_MOTORES(Configuracion);

TEST(ClaveListaConfiguradas, SoloLaPalabraDelAjusteAbreLaLista)
{
    struct Caso {
        const char* tecleado;
        bool abre;
        const char* queda;
    } casos[] = {
        {"pavindo\r", true, "pavindo"},
        {"pavind\r", false, ""},
        {"xpavindo\r", false, ""},
        {"PAVINDO\r", false, ""},
        {"pavindo", false, "pavindo"},
    };
    for (const Caso& k : casos) {
        QString tecleado;
        bool abre = false;
        // The buffer lives here and is passed to every call. Enter compares all of it: a match
        // returns true and keeps the word, anything else empties it, and without Enter it just
        // stays. The call stands before the || so that a true abre does not stop later keys from
        // being processed.
        for (const char* p = k.tecleado; *p; ++p)
            abre = tecleo_clave_lista(tecleado, QLatin1Char(*p)) || abre;
        EXPECT_EQ(abre, k.abre) << k.tecleado;
        EXPECT_EQ(tecleado, QString::fromLatin1(k.queda)) << k.tecleado;
    }
}

TEST(ClaveListaConfiguradas, ElAjusteCambiaLaPalabra)
{
    grabo_registro(QLatin1String(VALOR_CLAVE_LISTA_PLANTILLAS), QStringLiteral("otra"));
    QString tecleado;
    bool abre = false;
    // The default word no longer matches, so the first Enter empties the buffer and the second
    // compares "otra" alone.
    for (QChar ch : QStringLiteral("pavindo\rotra\r"))
        abre = tecleo_clave_lista(tecleado, ch) || abre;
    EXPECT_TRUE(abre);
    EXPECT_EQ(tecleado, QStringLiteral("otra"));
    // The setting outlives the test, so it is cleared for the ones that expect the default word.
    grabo_registro(QLatin1String(VALOR_CLAVE_LISTA_PLANTILLAS), QString());
}

TEST(TiposDeDocumento, CodigosDeLosNombres)
{
    // Names are compared with their case, so "mic" gives 0 like an empty name. The back sides have
    // a type code but no built-in template, hence 0 in the last column.
    const struct {
        const char* nombre;
        int codigo;
        int predeterminado;
    } casos[] = {
        {"MIC", 1, -1}, {"CRT", 2, -2}, {"CONTINUACION", 3, -3}, {"DORSO MIC", 5, 0},
        {"DORSO CRT", 6, 0}, {"DORSO CONT", 7, 0}, {"mic", 0, 0}, {"", 0, 0},
    };
    for (const auto& k : casos) {
        EXPECT_EQ(ConfigImpresion::doy_codigo_tipo(QString::fromLatin1(k.nombre)), k.codigo) << k.nombre;
        EXPECT_EQ(ConfigImpresion::codigo_predeterminado(QString::fromLatin1(k.nombre)), k.predeterminado) << k.nombre;
    }
}

}  // namespace
