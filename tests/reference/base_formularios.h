/*
 * Builds a small, known world before each test and takes it down afterwards. SetUp fills both
 * databases and then creates the gl_ globals on those connections; ciudad and aduana_propia save
 * further records through the same globals. The free functions drive widgets by real events or
 * signals, so the slots behind them run as they would for a person. For a modal dialog,
 * cuando_se_abra must be called before the click that opens it.
 */
#pragma once
// Fixture of the form tests: the reference objects the forms use, as globals on the test's two
// databases, with a small set of countries, cities and offices; the recorded message boxes; and
// helpers that act as the user does.

#include "base_referencia.h"

#include "reference/obj_oea.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"
#include "reference/te_tipo_doc_personal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace dravolt::pruebas {

class PruebaFormularios : public PruebaReferencia {
protected:
    void SetUp() override
    {
        PruebaReferencia::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the statements below would run on databases that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows refer to each other: office 5, RIVERA, lies in country 858, and place 1,
        // PUENTE, points at office 5 through its aduana column.
        ejecuto(dna(), {QStringLiteral("create table DUA00007 (codigo integer, nombre varchar(60), tipo integer, prefijo varchar(3))"),
                        QStringLiteral("insert into DUA00007 values (858, 'Uruguay', 1, 'UY')"),
                        QStringLiteral("insert into DUA00007 values (32, 'ARGENTINA', 1, 'AR')"),
                        QStringLiteral("insert into DUA00007 values (76, 'BRASIL', 2, 'BR')"),
                        QStringLiteral("create table DUA00002 (codigo integer, Codigo_DNA varchar(10), Nombre varchar(60), Pais integer)"),
                        QStringLiteral("insert into DUA00002 values (5, '051', 'RIVERA', 858)"),
                        QStringLiteral("create table TR600099 (codigo integer, aduana integer, nombre varchar(60), codigo_dna varchar(10))"),
                        QStringLiteral("insert into TR600099 values (1, 5, 'PUENTE', 'P1')"),
                        QStringLiteral("create table DUA00132 (pais varchar(2), nombre varchar(60), lugar varchar(3))"),
                        QStringLiteral("insert into DUA00132 values ('AR', 'ROSARIO', 'ROS')")});
        ejecuto(mic(), QStringLiteral("create table TR600118 (codigo integer, desde varchar(8), hasta varchar(8), "
                                      "pais integer, codigo_dna varchar(50), nombreAux varchar(250), nombre varchar(250))"));
        gl_paises = std::make_unique<TPaises>(dna());
        gl_ciudades = std::make_unique<Ciudades>(mic());
        gl_aduanas = std::make_unique<aduanas>(dna(), mic());
        gl_lugares = std::make_unique<lugares>(dna());
        gl_lugar_operativo = std::make_unique<lugar_operativo>(dna());
    }
    void TearDown() override
    {
        // These go before the base TearDown because they were built on its connections. The last
        // three are not created in SetUp; resetting an empty pointer does nothing, so this also
        // works after a skipped SetUp.
        gl_paises.reset();
        gl_ciudades.reset();
        gl_aduanas.reset();
        gl_lugares.reset();
        gl_lugar_operativo.reset();
        gl_bultos.reset();
        gl_tipo_doc_personal.reset();
        gl_operador_economico_autorizado.reset();
        PruebaReferencia::TearDown();
    }

    int ciudad(int pais, const QString& nombre)
    {
        gl_ciudades->inicializo();
        gl_ciudades->Pais = pais;
        gl_ciudades->Nombre = nombre;
        gl_ciudades->SalvoCiudad();
        return gl_ciudades->Codigo;
    }
    int aduana_propia(int pais, const QString& nombre)
    {
        // Clearing first makes salvo add an office; with a loaded one it would update that row.
        // The code returned is negative, -1 for the first office, and gl_aduanas keeps the new
        // record loaded.
        gl_aduanas->inicializo();
        gl_aduanas->Pais = pais;
        gl_aduanas->Nombre = nombre;
        gl_aduanas->Codigo_DNA = QStringLiteral("P");
        gl_aduanas->salvo();
        return gl_aduanas->codigo;
    }

    GrabadorMensajes mensajes;
    std::vector<QString> errores() const { return mensajes.textos(TipoMensaje::Error); }
};

// The user chooses the item showing `texto` (nothing when no item shows it).
inline void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    // With no match i is -1, which clears the combo's current selection.
    combo->setCurrentIndex(i);
    // Qt emits activated only for user interaction, not for setCurrentIndex, so it is raised by
    // hand, after the index is set so that slots see the new item.
    if (i >= 0)
        emit combo->activated(i);
}

// Types the text key by key, accented letters included.
inline void escribo(QWidget* edit, const QString& texto)
{
    for (const QChar c : texto) {
        // The char form of keyClick is kept to ASCII; a letter such as ó (243) is sent as an
        // unknown key that carries its text.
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

// Runs `accion` on the next modal dialog that opens (once the event loop runs).
inline void cuando_se_abra(std::function<void(QWidget*)> accion)
{
    // The zero timer fires in the dialog's own event loop, while the call that opened it is still
    // blocked, so accion has to close the dialog. If the loop runs before any dialog is open, the
    // test fails.
    QTimer::singleShot(0, [accion] {
        QWidget* w = QApplication::activeModalWidget();
        if (w)
            accion(w);
        else
            ADD_FAILURE() << "no se abrió ningún diálogo";
    });
}

}  // namespace dravolt::pruebas
