// Rules of the parties and fleet that need no database: document number formats, plates and
// the setting that names a representative's certificate.
#include "base/ajustes.h"
#include "base/funciones.h"
#include "base/reloj.h"
#include "parties/te_empresa.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "platform/registro.h"
#include "support/qt_gtest.h"

#include <gtest/gtest.h>

using namespace dravolt;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

const QDateTime kJunio2025(QDate(2025, 6, 15), QTime(10, 0));

}  // namespace

TEST(FormatoNumero, EscribeElContadorConElFormato)
{
    RelojFijo reloj(kJunio2025);
    struct Caso { const char* formato; int contador; const char* esperado; };
    const Caso casos[] = {
        {"UY1006@00##@yy", 42, "UY1006004225"},
        {"UY1006@00##@YYYY", 42, "UY100600422025"},
        {"UY1006@##00", 5, "UY100605"},
        {"UY1006@00##", 12345, "UY100612345"},     // a longer counter is written whole
        {"UY@yy@0000", 7, "UY250007"},             // the year before the digits
        {"UY1006@#", 42, "UY100642"},              // "#" alone adds no zeros
        {"ABC", 42, "ABC"},                        // no "@": the format itself, no counter
        {"", 42, ""},
        {"  UY1006@00##@yy  ", 42, "UY1006004225"},   // the format is trimmed
        {"UY1006@00##@yy", 1, "UY1006000125"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(empresa::formateo_numero(c.contador, u8(c.formato)), u8(c.esperado)) << c.formato;
}

TEST(FormatoNumero, UnFormatoMalFormadoTerminaSiempre)
{
    // Formats whose fields are not found again right after their "@": each "@" and its field
    // are written once, so the number is always given.
    RelojFijo reloj(kJunio2025);
    struct Caso { const char* formato; const char* esperado; };
    const Caso casos[] = {
        {"UY@ 00##", "UY0042"},                // blank next to the "@"
        {"UY@00## @ yy", "UY004225"},
        {"UY@\"00##\"@yy", "UY004225"},        // double quotes around a field
        {"UY@00##|yy", "UY0042|yy"},           // "|" ends the field; the rest is written as it is
        {"UY@@00##", "UY0042"},                // an empty field writes nothing
        {"UY@", "UY"},
        {"@@@", ""},
        {"UY@ABC", "UYABC"},                   // neither digits nor year: the field as it is
        {"UY@\"", "UY"},                       // a lone double quote
    };
    for (const auto& c : casos)
        EXPECT_EQ(empresa::formateo_numero(42, u8(c.formato)), u8(c.esperado)) << c.formato;
    // A field holding digits and a Y is a year field (written with the date mask, not the counter).
    EXPECT_FALSE(empresa::formateo_numero(42, QStringLiteral("UY@00Y")).contains(QStringLiteral("42")));
    EXPECT_TRUE(empresa::formateo_numero(42, QStringLiteral("UY@00Y")).contains(QStringLiteral("25")));
}

TEST(FormatoNumero, LeeElContadorDeUnNumero)
{
    struct Caso { const char* formato; const char* numero; int minimo; int esperado; };
    const Caso casos[] = {
        {"UY1006@00##@yy", "UY1006004225", 42, 42},
        {"UY1006@00##@yy", "UY1006004325", 42, 43},    // a number skipped forward
        {"UY1006@00##@yy", "UY1006004125", 42, 0},     // below the proposed counter
        {"UY1006@00##@yy", "AR1006004225", 42, 0},     // another prefix
        {"UY1006@00##@yy", "uy1006004225", 42, 0},     // the prefix compares with case
        {"UY1006@00##@yy", "UY100642", 42, 0},         // nothing left after the cut
        {"UY1006@00##@yy", "UY1006004224", 42, 42},    // the counter reads; the year is checked later
        {"UY1006@00##@yy", "UY10060042A25", 42, 42},   // trailing letters stop the digits
        {"UY1006@00##@YYYY", "UY100600422025", 1, 42}, // the picture's length is cut (4)
        {"UY@yy@0000", "UY250007", 1, 7},              // a year field first is cut from the start
        {"UY@0000", "UY  0012", 1, 12},                // leading blanks
        {"UY@0000", "UY+0012", 1, 12},                 // one sign
        {"UY@0000", "UY-0012", 0, 0},                  // negative: below any counter
        {"UY@0000", "UYXYZ", 0, 0},                    // no digits
        {"UY@0000", "UY99999999999", 0, 0},            // too large for a counter
        {"ABC", "ABC", 0, 0},                          // no "@": no counter
        {"", "42", 0, 42},                             // an empty format reads the whole number
    };
    for (const auto& c : casos)
        EXPECT_EQ(empresa::extraigo_numero(u8(c.formato), u8(c.numero), c.minimo), c.esperado)
            << c.formato << " / " << c.numero;
}

TEST(FormatoNumero, SoloSeAceptanFormatosQueSeLeen)
{
    RelojFijo reloj(kJunio2025);
    struct Caso { const char* formato; bool esperado; };
    const Caso casos[] = {
        {"UY1006@00##@yy", true},
        {"UY1006@00##@YYYY", true},
        {"UY@yy@0000", true},
        {"UY@ 00##", true},
        {"UY1006@##00", true},
        {"ABC", false},              // never carries a counter
        {"", false},
        {"   ", false},
        {"UY@yy", false},            // a year and no digits
        {"UY@0000@yy@mm", false},    // a third field the reading does not know
        {"U|Y@00##", false},         // "|" in the prefix: the number does not begin with it
        {"UY@ABC", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(empresa::formato_se_lee(u8(c.formato)), c.esperado) << c.formato;
}

TEST(Matricula, Normalizador)
{
    struct Caso { const char* entrada; const char* esperado; };
    const Caso casos[] = {
        {" ab-123 ", "AB123"},
        {"ABC1234", "ABC1234"},
        {"abc 1234", "ABC1234"},
        {"a.b-c/1", "ABC1"},
        {"ñandú 12", "AND12"},     // accented letters and ñ are dropped
        {"ÑANDU", "ANDU"},
        {"---", ""},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(normalizo_matricula(u8(c.entrada)), u8(c.esperado)) << c.entrada;
}

TEST(Matricula, Verificacion)
{
    struct Caso { const char* matricula; bool valida; };
    const Caso casos[] = {
        {"ABC1234", true}, {"1234", true}, {"", true},
        {"ABC 1234", false}, {"ABC-1234", false}, {"abc1234", false}, {"ABC.1", false},
        {"ÑANDU1", false}, {"ÁB1", false}, {" ABC", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(semis::verifica_matricula(u8(c.matricula)), c.valida) << c.matricula;
}

TEST(CertificadoRepresentante, ElNombreDelValorNuncaAnidaClaves)
{
    struct Caso { const char* nro; const char* valor; };
    const Caso casos[] = {
        {"1234567-8", "CERT1234567-8"},
        {"12\\34", "CERT1234"},
        {"\\\\12", "CERT12"},
        {"12\n34\t", "CERT1234"},
        {"AB.CD", "CERTAB.CD"},
        {"", "CERT"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nombre_valor_certificado(u8(c.nro)), u8(c.valor)) << c.nro;
}

TEST(CertificadoRepresentante, SeGuardaBajoLaClaveDelPrograma)
{
    ASSERT_TRUE(grabo_certificado_representante(QStringLiteral("21\\0123\n4"), QStringLiteral("CN FIRMA")));
    EXPECT_EQ(leo_certificado_representante(QStringLiteral("2101234")), QStringLiteral("CN FIRMA"));
    Registro r(Colmena::Usuario);
    EXPECT_TRUE(r.existe_valor(clave_programa(), QStringLiteral("CERT2101234")));
    EXPECT_FALSE(r.existe_clave(clave_programa() + QStringLiteral("\\CERT21")));
    // Two document types with one number share the value.
    EXPECT_EQ(leo_certificado_representante(QStringLiteral("2101234")),
              leo_certificado_representante(QStringLiteral("21\\01234")));
}
