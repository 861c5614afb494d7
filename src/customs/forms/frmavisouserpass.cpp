/*
 * Builds a modal warning dialog and connects it, together with a busy cursor, to the SOAP client
 * through callbacks. instalo_ganchos_relay fills one GanchosSoapDna with three lambdas and hands
 * it over; the dialog is built afresh inside the first of them each time it is asked for. The
 * dialog returns no data: the accept button just closes it, and whoever opened it carries on.
 */
#include "customs/forms/frmavisouserpass.h"

#include "customs/utilsoapdna.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace dravolt {

TFormAvisoUserPass::TFormAvisoUserPass(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FormAvisoUserPass"));
    setWindowTitle(QStringLiteral("Envios de Webservices Aduaneros"));
    // No border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("Image1"));
    imagen->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    // Each label is a child of the dialog, which deletes it. Word wrap lets the long texts fit the
    // maximum width set at the end.
    auto etiqueta = [this](const char* nombre, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setWordWrap(true);
        return l;
    };
    Label1 = etiqueta("Label1", QStringLiteral("Advertencia"));
    QFont grande = Label1->font();
    // The title is scaled from the current font, so 10 points become 16.
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    Label1->setFont(grande);
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label2 = etiqueta("Label2", QStringLiteral("Debe ingresar usuario DNA y Password en la configuracion."));
    Label3 = etiqueta("Label3", QStringLiteral("Se enviara usando provisoriamente usuario del proveedor del sistema."));
    Label4 = etiqueta("Label4", QStringLiteral("A partir del 04/11/2024, no se enviaran declaraciones con usuario invalido."));
    Label5 = etiqueta("Label5", QStringLiteral("Comunicado 17/2024 - Area Tecnologias de la Informacion - D.N.A."));
    Label5->setStyleSheet(QStringLiteral("color: green;"));
    Label5->setCursor(Qt::PointingHandCursor);
    connect(Label5, &QLabel::linkActivated, this, &TFormAvisoUserPass::Label5Click);

    Button1 = new QPushButton(QStringLiteral("Aceptar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* textos = new QVBoxLayout;
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5})
        textos->addWidget(l);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(imagen, 0, Qt::AlignTop);
    arriba->addLayout(textos, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(Button1, 0, Qt::AlignHCenter);
    setMaximumWidth(640);
}

void TFormAvisoUserPass::Label5Click() {}

void instalo_ganchos_relay(QWidget* padre)
{
    GanchosSoapDna g;
    // exec blocks until the notice is closed, so the caller waits for the user. padre is kept as a
    // raw pointer and must live as long as the hook may be called.
    g.aviso_usuario_pass = [padre] {
        TFormAvisoUserPass aviso(padre);
        aviso.exec();
    };
    // Qt stacks override cursors, so each call here needs one call of cursor_normal: two of these
    // and one restore still leave the busy cursor showing.
    g.cursor_ocupado = [] { QGuiApplication::setOverrideCursor(Qt::SizeAllCursor); };
    g.cursor_normal = [] { QGuiApplication::restoreOverrideCursor(); };
    instalo_ganchos_soap_dna(std::move(g));
}

}  // namespace dravolt
