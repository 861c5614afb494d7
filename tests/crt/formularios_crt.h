/*
 * Builds a working database through the program's own objects and then lets tests act on real
 * widgets. SetUp stores companies, customers and a city and keeps their keys in members, some of
 * which guardo_crt writes into the records it saves. Calls to the print hook land in armados and
 * message boxes are read back through mensajes, so a test can check both after acting. The free
 * functions send key or mouse events, or emit the signal a user's choice would, so that a form's
 * own handlers run.
 */
#pragma once
// Fixture of the CRT form tests: databases made as a new installation's (every start-up object
// created and every upgrade run, the reference data seeded), an own company with its numbering,
// customers of two countries and a destination city, the recorded message boxes, and helpers
// that act as the user does.

#include "app/dialogos_prueba.h"
#include "app/objetos.h"
#include "widgets/listviewex.h"
#include "crt/te_crt.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "reference/te_ciudades.h"
#include "support/grabador_mensajes.h"
#include "upgrades/base_pasos.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QToolButton>
#include <QLineEdit>
#include <QTest>

namespace dravolt::pruebas {

class PruebaFormulariosCrt : public PruebaPasos {
protected:
    void SetUp() override
    {
        PruebaPasos::SetUp();
        // A skip or fatal failure inside the base SetUp ends that function alone; without this
        // test the lines below would run against databases that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        cargo_sql_inicial(dna(), QStringLiteral("dna"));
        creo_objetos(mic(), dna());
        ASSERT_EQ(corro_pendientes(), QString());
        // Printing is recorded, not run.
        impresion_crt().armo_campos_impresion = [this](int tipo, int codigo, bool rearmar) {
            armados.push_back({tipo, codigo, rearmar});
        };
        // Two numbering rows, for country 0 and country 32, with different counters and formats,
        // so a test can tell which one was used: 7 with UY@0000 or 40 with AR@000. empresa_norte
        // has none.
        empresa_sur = empresa_propia(QStringLiteral("TRANSPORTES SUR"), {{0, 7, QStringLiteral("UY@0000")},
                                                                         {32, 40, QStringLiteral("AR@000")}});
        empresa_norte = empresa_propia(QStringLiteral("TRANSPORTES NORTE"), {});
        remitente_uy = cliente(QStringLiteral("REMITENTE SA"), 858);
        destinatario_ar = cliente(QStringLiteral("DESTINO SRL"), 32);
        otro_ar = cliente(QStringLiteral("OTRO SRL"), 32);
        gl_ciudades->inicializo();
        gl_ciudades->Pais = 32;
        gl_ciudades->Nombre = QStringLiteral("BUENOS AIRES");
        gl_ciudades->SalvoCiudad();
        buenos_aires = gl_ciudades->Codigo;
        gl_empresa_def.clear();
    }
    void TearDown() override
    {
        // The hook set in SetUp captures this fixture; it is replaced before the fixture dies, or
        // a later print request would write into a destroyed armados.
        impresion_crt() = ImpresionCrt{};
        PruebaPasos::TearDown();
    }

    struct Fila {
        int pais;
        int crt;
        QString formato;
    };
    int empresa_propia(const QString& nombre, const std::vector<Fila>& filas)
    {
        gl_empresa->inicializo();
        gl_empresa->nombre = nombre;
        gl_empresa->pais = 858;
        for (const Fila& f : filas) {
            Numeracion& n = gl_empresa->Numeraciones.add();
            n.pais = f.pais;
            n.crt = f.crt;
            n.formato_crt = f.formato;
        }
        gl_empresa->salvo();
        return gl_empresa->codigo;
    }
    // Returns the new customer's key. The check is EXPECT because a fatal assertion cannot be used
    // in a function that returns a value; after a failed save the caller still gets whatever
    // Codigo holds.
    int cliente(const QString& nombre, int pais)
    {
        gl_clientes->inicializo();
        gl_clientes->Nombre = nombre;
        gl_clientes->Direccion = QStringLiteral("CALLE 1");
        gl_clientes->ciudad = QStringLiteral("CIUDAD");
        gl_clientes->Pais = pais;
        EXPECT_TRUE(gl_clientes->salvo(false)) << gl_clientes->error_guardado().toStdString();
        return gl_clientes->Codigo;
    }
    int contador(int empresa, int pais)
    {
        return entero(mic(), QStringLiteral("select crt from TR600018 where codigo = %1 and pais = %2").arg(empresa).arg(pais));
    }
    int cuento(const QString& tabla, const QString& donde = QStringLiteral("1=1"))
    {
        return entero(mic(), QStringLiteral("select count(*) from ") + tabla + QStringLiteral(" where ") + donde);
    }
    // A stored CRT with one line per packages count, straight through the CRT object.
    int guardo_crt(const QString& numero, int empresa, std::initializer_list<double> bultos)
    {
        crt c(mic());
        c.Numero = numero;
        c.empresa = empresa;
        c.remitente = remitente_uy;
        c.destinatario = destinatario_ar;
        c.PaisOrigen = 858;
        c.PaisDestino = 32;
        c.destino = buenos_aires;
        c.Monto_Flete = 100;
        c.Prorrateo_Flete = 1;
        c.Prorrateo_Seguro = 1;
        c.fecha_creado = QDate::currentDate();
        c.lugar_emision = QStringLiteral("MONTEVIDEO");
        c.fecha_emision = QDate(2026, 3, 2);
        int n = 0;
        for (double b : bultos) {
            crt_lin& l = c.add();
            l.linea = ++n;
            l.bultos = b;
            l.pesobruto = 10;
            l.valor = 5;
            l.tipobulto = QStringLiteral("BX");
            l.moneda = 840;
            l.setDescripcion(QStringLiteral("MERCADERIA"));
        }
        EXPECT_TRUE(c.salvo());
        return c.Codigo;
    }

    std::vector<QString> errores() const { return mensajes.textos(TipoMensaje::Error); }
    QString ultimo_error() const
    {
        const auto e = errores();
        // With no error recorded the answer is an empty text; back() on an empty vector would be
        // undefined.
        return e.empty() ? QString() : e.back();
    }

    struct Armado {
        int tipo;
        int codigo;
        bool rearmar;
    };
    std::vector<Armado> armados;
    GrabadorMensajes mensajes;
    int empresa_sur = 0;
    int empresa_norte = 0;
    int remitente_uy = 0;
    int destinatario_ar = 0;
    int otro_ar = 0;
    int buenos_aires = 0;
};

// Setting the index from code does not emit activated, which Qt keeps for the user's choice, so it
// is emitted by hand afterwards. A text missing from the list fails first, instead of setting
// index -1 and clearing the choice.
inline void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    ASSERT_GE(i, 0) << combo->objectName().toStdString() << ": " << texto.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Typing goes key by key, so validators, length limits and textEdited act as for a user.
// Characters beyond ASCII are sent as text with an unknown key. An empty text just clears the
// field.
inline void tecleo(QLineEdit* edit, const QString& texto)
{
    edit->selectAll();
    edit->del();
    edit->setCursorPosition(0);
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void pulso(QAbstractButton* boton)
{
    QTest::mouseClick(boton, Qt::LeftButton);
}

inline QStringList fila_lista(const QTreeWidget* l, int i)
{
    QStringList r;
    const QTreeWidgetItem* it = l->topLevelItem(i);
    // A row out of range gives a null item, and so an empty list.
    for (int c = 0; it && c < l->columnCount(); ++c)
        r << it->text(c);
    return r;
}

inline QStringList columna_lista(const QTreeWidget* l, int c)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(c);
    return r;
}

}  // namespace dravolt::pruebas
