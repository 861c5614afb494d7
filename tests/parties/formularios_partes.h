#pragma once
// Fixture of the parties and fleet form tests: the reference data the forms offer (countries,
// one stored in small letters; the personal document types of two countries; the tax-office
// document types), every parties object as a global on the test's database, the recorded
// message boxes, and helpers that act as the user does.

#include "partes_prueba.h"

#include "database/te_config.h"
#include "customs/x509cert.h"
#include "reference/obj_tablas.h"
#include "support/grabador_mensajes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace dravolt::pruebas {

class PruebaFormulariosPartes : public PruebaPartes {
protected:
    void SetUp() override
    {
        PruebaPartes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* s : {
                 "create table DUA00007 (codigo integer, nombre varchar(100), tipo integer, prefijo varchar(10))",
                 "insert into DUA00007 values (858, 'URUGUAY', 1, 'UY')",
                 "insert into DUA00007 values (32, 'ARGENTINA', 1, 'AR')",
                 "insert into DUA00007 values (76, 'Brasil', 1, 'BR')",
                 "insert into DUA00007 values (600, 'PARAGUAY', 2, 'PY')",
                 "create table TR600112 (codigo integer, pais integer, nombre varchar(100), cod_doc varchar(10))",
                 "insert into TR600112 values (2, 858, 'R.U.T.', '2')",
                 "insert into TR600112 values (1, 858, 'C.I.', '1')",
                 "insert into TR600112 values (3, 858, 'PASAPORTE', '3')",
                 "insert into TR600112 values (4, 858, 'OTRO', '4')",
                 "insert into TR600112 values (10, 32, 'D.N.I.', '10')",
                 "insert into TR600112 values (11, 32, 'C.U.I.T.', '11')",
                 "create table DGI00018 (codigo integer, nombre varchar(100))",
                 "insert into DGI00018 values (2, 'R.U.T.')",
                 "insert into DGI00018 values (3, 'C.I.')",
                 "insert into DGI00018 values (5, 'PASAPORTE')",
                 "insert into DGI00018 values (6, 'OTRO')",
                 "insert into DGI00018 values (7, 'NIFE')",
             })
            ejecuto(QString::fromLatin1(s));
        gl_paises = std::make_unique<TPaises>(db(), QString());
        gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(db());
        gl_tipo_doc_dgi = std::make_unique<TTipo_doc_DGI>(db());
        gl_propietarios = std::make_unique<propietarios>(db());
        gl_chofer = std::make_unique<chofer>(db());
        gl_semis = std::make_unique<semis>(db());
        gl_camiones = std::make_unique<camiones>(db());
        gl_clientes = std::make_unique<clientes>(db(), db());
        gl_empresa = std::make_unique<empresa>(db());
        gl_representante = std::make_unique<representante>(db());
        columnas_de_actualizaciones();
    }
    void TearDown() override
    {
        gl_tipo_doc_dgi.reset();
        gl_config.reset();
        gl_x509_certificate.reset();
        PruebaPartes::TearDown();
    }

    std::vector<QString> errores() const { return mensajes.textos(TipoMensaje::Error); }
    QString ultimo_error() const
    {
        const auto e = errores();
        return e.empty() ? QString() : e.back();
    }

    // A row straight into a table, as another workstation would leave it.
    int propietario(const QString& nombre)
    {
        gl_propietarios->inicializo();
        gl_propietarios->nombre = nombre;
        gl_propietarios->nro_doc = QStringLiteral("1");
        gl_propietarios->nro_doc_rep = QStringLiteral("2");
        gl_propietarios->salvo();
        return gl_propietarios->codigo;
    }
    int chofer_(const QString& nombre, int pais = 858, int tipo = 1, const QString& doc = QStringLiteral("123"))
    {
        gl_chofer->inicializo();
        gl_chofer->nombre = nombre;
        gl_chofer->pais = pais;
        gl_chofer->tipo_doc = tipo;
        gl_chofer->nro_doc = doc;
        gl_chofer->salvo();
        return gl_chofer->Codigo;
    }
    int semi(const QString& matricula, int dueno = 0)
    {
        gl_semis->inicializo();
        gl_semis->matricula = matricula;
        gl_semis->propietario = dueno;
        gl_semis->salvo();
        return gl_semis->codigo;
    }
    int camion(const QString& matricula, int dueno = 0, int conductor = 0)
    {
        gl_camiones->inicializo();
        gl_camiones->matricula = matricula;
        gl_camiones->propietario = dueno;
        gl_camiones->chofer = conductor;
        gl_camiones->salvo();
        return gl_camiones->codigo;
    }

    GrabadorMensajes mensajes;
};

// The user chooses the item showing `texto` (nothing when no item shows it).
inline void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    combo->setCurrentIndex(i);
    if (i >= 0)
        emit combo->activated(i);
}

// Replaces the edit's text by typing, key by key, as the user does (the edit's limits, mask
// and capitals apply).
inline void tecleo(QLineEdit* edit, const QString& texto)
{
    edit->clear();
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

// Runs `accion` on the next modal dialog that opens (once the event loop runs).
inline void cuando_se_abra(std::function<void(QWidget*)> accion)
{
    QTimer::singleShot(0, [accion] {
        QWidget* w = QApplication::activeModalWidget();
        if (w)
            accion(w);
        else
            ADD_FAILURE() << "no se abrió ningún diálogo";
    });
}

// A control of a form by its name.
template <typename T>
T* control(QWidget* forma, const char* nombre)
{
    T* c = forma->findChild<T*>(QLatin1String(nombre));
    if (!c)
        ADD_FAILURE() << "no hay control " << nombre;
    return c;
}

}  // namespace dravolt::pruebas
