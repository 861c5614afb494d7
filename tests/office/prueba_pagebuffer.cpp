// Page templates: filling, escaping, files of the run's temporary folder, and printing through
// the page service (to a PDF read back with pdftotext).
#include "office/forms/servicio_paginas_escritorio.h"
#include "office/pagebuffer.h"
#include "support/espera_prueba.h"
#include "support/grabador_mensajes.h"
#include "support/qt_gtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

QByteArray leo(const QString& archivo)
{
    QFile f(archivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Puts the page service back at the end of a test.
class ServicioGuardado {
public:
    explicit ServicioGuardado(const ServicioPaginas& s) : m_antes(instalo_servicio_paginas(s)) {}
    ~ServicioGuardado() { instalo_servicio_paginas(m_antes); }

private:
    ServicioPaginas m_antes;
};

}  // namespace

TEST(PageBuffer, Relleno)
{
    TPageBuffer vacio;
    EXPECT_EQ(vacio.Content(), QString());

    TPageBuffer p;
    p.SourceFromString(QStringLiteral("<p><#MIC> <#mic></p>\n<#LINEA>|<#LINEAS>|<#SIN>\n"));
    EXPECT_EQ(p.Content(), QStringLiteral("<p><#MIC> <#mic></p>\r\n<#LINEA>|<#LINEAS>|<#SIN>\r\n"));

    p.SetVarVal(QStringLiteral("MIC"), QStringLiteral("  1"));
    p.SetVarVal(QStringLiteral("mic"), QStringLiteral("  12/á \"ñ\" <b>&amp; 😀  "));
    p.SetVarVal(QStringLiteral("LINEA"), QString());
    p.SetVarVal(QStringLiteral("LINEAS"), QStringLiteral("<tr>a</tr>\r\n<tr>b</tr>"));
    EXPECT_EQ(p.GetVarVal(QStringLiteral("Linea")), QStringLiteral(" "));
    EXPECT_EQ(p.GetVarVal(QStringLiteral("SIN")), QString());
    EXPECT_EQ(p.Content(),
              QStringLiteral("<p>12/á &quot;ñ&quot; &lt;b&gt;&amp;amp; 😀 12/á &quot;ñ&quot; &lt;b&gt;&amp;amp; 😀</p>\r\n"
                             "|<tr>a</tr>\r\n<tr>b</tr>|<#SIN>\r\n"));

    p.ResetVarVals();
    EXPECT_EQ(p.Content(), QStringLiteral("<p><#MIC> <#mic></p>\r\n<#LINEA>|<#LINEAS>|<#SIN>\r\n"));

    TPageBuffer js;
    js.SourceFromString(QStringLiteral("a'b\nc"));
    EXPECT_EQ(js.Content2JS(), QStringLiteral("'a''b'+\n'c'+"));
}

// The names are found where a case-insensitive search of "<#NAME>" finds them, whatever the text
// holds: any case, characters that match a letter of another case (the Kelvin sign, the long s,
// the dotted capital I), names next to or inside one another or cut at the end, a value that
// holds a name set later or makes one with the text beside it, emoji, empty values, a name that
// is not ASCII.
TEST(PageBuffer, NombresComoLosHallaLaBusquedaSinMayusculas)
{
    using Valores = std::vector<std::pair<QString, QString>>;
    const std::vector<std::pair<QString, Valores>> casos = {
        {QStringLiteral("<#SKU> <#\u017FKU> <#S\u212AU> <#sku <#Sku>"), {{QStringLiteral("SKU"), QStringLiteral("1")}}},
        {QStringLiteral("<#A<#A>> <#A><#A><#a> <<#A> <# A> <#"), {{QStringLiteral("A"), QStringLiteral("x")}}},
        {QStringLiteral("<#LINEAS>|<#B>"), {{QStringLiteral("LINEAS"), QStringLiteral("<#b> y <#B")}, {QStringLiteral("B"), QStringLiteral("2")}}},
        {QStringLiteral("😀<#N>😀<#n\n<#N>"), {{QStringLiteral("N"), QStringLiteral("ñ 😀 <#N>")}}},
        {QStringLiteral("<#V>x<#W>"), {{QStringLiteral("V"), QString()}, {QStringLiteral("W"), QStringLiteral("  ")}}},
        {QStringLiteral("<#ñu> <#ÑU> <#ÑU"), {{QStringLiteral("ÑU"), QStringLiteral("n")}}},
        {QStringLiteral("<#\u0130D> <#id> <#\u0131D>"), {{QStringLiteral("ID"), QStringLiteral("7")}}},
        {QStringLiteral("sin nombres"), {{QStringLiteral("X"), QStringLiteral("1")}}},
        // Names that a value put in joins up with the text around it, found by the names set later.
        {QStringLiteral("<<#X>#Y> <#X><#X>#Y>"), {{QStringLiteral("X"), QString()}, {QStringLiteral("Y"), QStringLiteral("2")}}},
        {QStringLiteral("<#LINEAS>#B> <#LINEAS><#LINEAS>"),
         {{QStringLiteral("LINEAS"), QStringLiteral("x<")}, {QStringLiteral("B"), QStringLiteral("2")}}},
    };
    for (const auto& [fuente, valores] : casos) {
        TPageBuffer p;
        p.SourceFromString(fuente);
        // What the search finds: each name in turn replaced in the text the earlier ones left.
        QString esperado;
        for (const QString& l : p.fuente())
            esperado += l + QStringLiteral("\r\n");
        for (const auto& [nombre, valor] : valores) {
            p.SetVarVal(nombre, valor);
            const QString v = valor.trimmed();
            esperado.replace(QStringLiteral("<#") + nombre + QLatin1Char('>'),
                             nombre == QLatin1String("LINEAS") ? v : escapo_html(v), Qt::CaseInsensitive);
        }
        EXPECT_EQ(p.Content(), esperado) << fuente.toStdString();
    }
    EXPECT_EQ(escapo_html(QStringLiteral("&x<")), QStringLiteral("&amp;x&lt;"));
    EXPECT_EQ(escapo_html(QStringLiteral("\"a>b\"")), QStringLiteral("&quot;a&gt;b&quot;"));
    EXPECT_EQ(escapo_html(QStringLiteral("sin cambios ñ 😀")), QStringLiteral("sin cambios ñ 😀"));
    EXPECT_EQ(escapo_html(QString()), QString());
}

TEST(PageBuffer, ArchivosTemporalesYGuardado)
{
    TPageBuffer p;
    p.SourceFromString(QStringLiteral("<meta charset=\"iso-8859-1\"><#X>"));
    p.SetVarVal(QStringLiteral("X"), QStringLiteral("Ñandú"));
    const QString a = p.SaveContent(QStringLiteral(".HTML"));
    const QString b = p.SaveContent(QStringLiteral(".HTML"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    const QFileInfo ia(a);
    EXPECT_TRUE(ia.fileName().startsWith(QLatin1String("GES")));
    EXPECT_TRUE(ia.fileName().endsWith(QLatin1String(".HTML")));
    EXPECT_EQ(ia.absolutePath(), QFileInfo(carpeta_temporal_ejecucion()).absoluteFilePath());
    EXPECT_EQ(leo(a), QByteArray("\xEF\xBB\xBF") + QStringLiteral("<meta charset=\"iso-8859-1\">Ñandú\r\n").toUtf8());
    // No empty companion file is left behind.
    for (const QFileInfo& f : QDir(carpeta_temporal_ejecucion()).entryInfoList(QDir::Files))
        EXPECT_GT(f.size(), 0) << f.fileName().toStdString();

    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("temp.html"));
    ASSERT_TRUE(p.SaveContentInFile(destino));
    ASSERT_TRUE(p.SaveContentInFile(destino));
    EXPECT_EQ(leo(destino), leo(a));
    EXPECT_FALSE(p.SaveContentInFile(dir.filePath(QStringLiteral("no/existe/x.html"))));
    // Loading a written page back keeps the text whole (the byte-order mark is not text).
    TPageBuffer q;
    EXPECT_TRUE(q.SourceFromFile(destino));
    EXPECT_EQ(q.Content(), p.Content());
}

TEST(PageBuffer, MostrarEImprimir)
{
    QStringList mostrados;
    QStringList impresos;
    int respuesta = 0;
    ServicioGuardado guardado({[&](const QString& a) { mostrados << a; return true; },
                               [&](const QString& a) { impresos << a; return respuesta; }});
    GrabadorMensajes grabador;
    TPageBuffer p;
    p.SourceFromString(QStringLiteral("hola"));
    p.ViewContent(QStringLiteral(".HTML"));
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(leo(mostrados[0]), QByteArray("\xEF\xBB\xBFhola\r\n"));
    p.PrintContent(QStringLiteral(".HTML"));
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_NE(impresos[0], mostrados[0]);
    EXPECT_TRUE(grabador.mensajes.empty());
    for (int codigo : {ERROR_SIN_IMPRESORA, ERROR_IMPRESORA_RECHAZO}) {
        respuesta = codigo;
        p.PrintContent(QStringLiteral(".HTML"));
    }
    // The code stays; its reason follows in words.
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              (std::vector<QString>{
                  QStringLiteral("Se produjo el error 31: no hay una impresora predeterminada configurada en este equipo"),
                  QStringLiteral("Se produjo el error 32: la impresora predeterminada rechazó el trabajo (está detenida "
                                 "o no acepta trabajos)")}));
}

// Each page shown replaces the one shown before in the run's folder; printed, the page's file
// goes. A page nothing can show is kept in the data folder and the message says where, once.
TEST(PageBuffer, MostrarSinProgramaGuardaLaPaginaYLoDice)
{
    bool hay_programa = true;
    QStringList mostrados;
    ServicioGuardado guardado({[&](const QString& a) { mostrados << a; return hay_programa; },
                               [&](const QString& a) { return QFile::exists(a) ? 0 : ERROR_PAGINA_NO_ESCRITA; }});
    GrabadorMensajes grabador;
    const QDir temporal(carpeta_temporal_ejecucion());
    const auto paginas_en_temporal = [&] { return temporal.entryList({QStringLiteral("GES*")}, QDir::Files).size(); };
    const qsizetype antes = paginas_en_temporal();
    TPageBuffer p;
    p.SourceFromString(QStringLiteral("<p>voucher</p>"));
    p.ViewContent(QStringLiteral(".HTML"));
    p.ViewContent(QStringLiteral(".HTML"));
    ASSERT_EQ(mostrados.size(), 2);
    EXPECT_FALSE(QFile::exists(mostrados[0]));
    EXPECT_TRUE(QFile::exists(mostrados[1]));
    p.PrintContent(QStringLiteral(".HTML"));
    EXPECT_LE(paginas_en_temporal(), antes + 1);
    EXPECT_TRUE(grabador.mensajes.empty());

    hay_programa = false;
    p.ViewContent(QStringLiteral(".HTML"));
    ASSERT_EQ(mostrados.size(), 3);
    const QString guardada = QDir(carpeta_paginas_guardadas()).filePath(QFileInfo(mostrados[2]).fileName());
    EXPECT_EQ(grabador.textos(TipoMensaje::Error),
              std::vector<QString>{QStringLiteral("No hay un programa para mostrar la página en este equipo. "
                                                  "La página quedó guardada en ")
                                   + QDir::toNativeSeparators(guardada)});
    EXPECT_FALSE(QFile::exists(mostrados[2]));
    EXPECT_EQ(leo(guardada), QByteArray("\xEF\xBB\xBF<p>voucher</p>\r\n"));
    EXPECT_LE(paginas_en_temporal(), antes + 1);
    QFile::remove(guardada);
}

// A page as the text of a mail: rows as lines with their cells, headings and paragraphs apart,
// entities read once (what reads as a tag stays text), the head and its style gone.
TEST(PageBuffer, TextoDePagina)
{
    struct Caso { const char* html; const char* texto; };
    const Caso casos[] = {
        {"<html><head><title>T</title><style>td{x:1}</style></head><body><h2>Voucher  UY-1</h2>"
         "<table><tr><th>MIC/DTA</th><td>UY-1</td><th>Numero DNA</th><td>24UY0001</td></tr>\r\n"
         "<tr><td>9.500,50</td><td></td></tr></table></body></html>",
         "Voucher UY-1\n\nMIC/DTA | UY-1 | Numero DNA | 24UY0001\n9.500,50"},
        {"<p>A &amp;lt;b&amp;gt; &lt;i&gt; &quot;x&quot; &#241;&#xF1; &nbsp;&bogus; &#0;</p>",
         "A &lt;b&gt; <i> \"x\" ññ &bogus; &#0;"},
        {"<!DOCTYPE html><!-- nota -->uno<br>dos<br/>\n\n\ntres", "uno\ndos\ntres"},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto_de_pagina(QString::fromUtf8(c.html)), QString::fromUtf8(c.texto)) << c.html;
}

TEST(PageBuffer, ImpresionEnPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    TPageBuffer p;
    p.SourceFromString(QStringLiteral("<html><body><h1>Voucher <#MIC></h1><p><#T></p></body></html>"));
    p.SetVarVal(QStringLiteral("MIC"), QStringLiteral("UY-123"));
    p.SetVarVal(QStringLiteral("T"), QStringLiteral("Camión <grande> & Ñandú"));
    const QString pagina = p.SaveContent(QStringLiteral(".HTML"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
    ASSERT_EQ(imprimo_pagina_en_pdf(pagina, pdf), 0);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(kLimiteEspera));
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("Voucher UY-123"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Camión <grande> & Ñandú"))) << texto.toStdString();
    EXPECT_EQ(imprimo_pagina_en_pdf(dir.filePath(QStringLiteral("falta.html")), pdf), ERROR_PAGINA_NO_ESCRITA);
}
