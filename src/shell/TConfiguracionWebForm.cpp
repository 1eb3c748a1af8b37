/*
 * Edits the web and mail settings of the centre's record in CENTRO, and the mail password with
 * them. Most boxes are bound to fields of Centro, while the password and the permission to send
 * unencrypted go through separate functions in Guardar. Guardar runs from its button and again
 * from the destructor, so closing the window saves too. servidorGuardado_ remembers the server of
 * the last save, which lets Guardar notice when a stored password no longer matches its server.
 */
#include "shell/TConfiguracionWebForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ClaveCorreo.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "shell/Clave.h"
#include "shell/CursosEscolares.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbLink.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::kLongitudMaximaClaveCorreo;
using common::MostrarAyuda;

// The dataset comes first because the bound editors attach to it. The last two statements need the
// record: they note the server as the form opened and show the state of the password.
TConfiguracionWebForm::TConfiguracionWebForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ConfiguracionWebForm"));
  setWindowTitle(QStringLiteral("Configuracion Web / eMail"));

  Centro = tav::data::TableDataset::openOn(&Principal.Bases, this, tav::data::kTavDatos,
                                           QStringLiteral("CENTRO"));
  Centro->setObjectName(QStringLiteral("Centro"));

  // Creates an editor bound to a field of Centro, so what is typed reaches the record without code
  // of its own in Guardar.
  auto edit = [this](const char* campo, const char* nombre) {
    auto* e = new tav::ui::DbEdit(this);
    e->setObjectName(QString::fromLatin1(nombre));
    e->setField(Centro, QString::fromLatin1(campo));
    return e;
  };
  EditDominio = edit("DOMINIO", "EditDominio");
  EditServidor = edit("IP_SERV", "EditServidor");
  EditPuerto = new tav::ui::DbSpinEdit(this);
  EditPuerto->setObjectName(QStringLiteral("EditPuerto"));
  EditPuerto->setField(Centro, QStringLiteral("SMTP_PORT"));
  // The range of a TCP port, an unsigned 16-bit number.
  EditPuerto->setRange(0, 65535);
  EditUsuario = edit("NOM_USUAR", "EditUsuario");
  // Not bound to the PASSWORD field: that field holds the result of NuevaClaveCorreo, not the
  // typed text. The box therefore starts empty, and an empty box means no change.
  EditNuevaClave = new QLineEdit(this);
  EditNuevaClave->setObjectName(QStringLiteral("EditNuevaClave"));
  EditNuevaClave->setEchoMode(QLineEdit::Password);
  EditNuevaClave->setMaxLength(kLongitudMaximaClaveCorreo);
  EditNuevaClave->setPlaceholderText(QStringLiteral("(vacío: no se cambia)"));
  CheckQuitarClave = new QCheckBox(QStringLiteral("Quitar la password guardada"), this);
  CheckQuitarClave->setObjectName(QStringLiteral("CheckQuitarClave"));
  EstadoClave = new QLabel(this);
  EstadoClave->setObjectName(QStringLiteral("EstadoClave"));
  EditPathWeb = edit("PATH_WEB", "EditPathWeb");
  EditWeb = edit("WEB", "EditWeb");
  EditCorreo = edit("E_MAIL", "EditCorreo");
  CheckAutentificacion =
      new tav::ui::DbCheckBox(QStringLiteral("el servidor requiere autentificación segura"), this);
  CheckAutentificacion->setObjectName(QStringLiteral("CheckAutentificacion"));
  CheckAutentificacion->setField(Centro, QStringLiteral("AUTENTIF"));
  CheckSinCifrar = new QCheckBox(
      QStringLiteral("Permitir enviar sin cifrar si el servidor no admite TLS (inseguro)"), this);
  CheckSinCifrar->setObjectName(QStringLiteral("CheckSinCifrar"));
  CheckSinCifrar->setToolTip(QStringLiteral(
      "El correo va cifrado (STARTTLS, o TLS desde el principio en el puerto 465). La contraseña "
      "nunca se envía sin cifrar."));
  // This setting is not a field of Centro; it is read here and written back in Guardar. Setting it
  // from code does not emit clicked, so opening the form does not raise the question below.
  CheckSinCifrar->setChecked(common::EnvioCorreoSinCifrar(Principal));
  // Only turning the option on asks for confirmation. Anything other than Yes unticks the box
  // again, and since setChecked does not emit clicked, the question is not repeated.
  connect(CheckSinCifrar, &QCheckBox::clicked, this, [this](bool marcado) {
    if (marcado &&
        tav::ui::messageBox(this,
                            QStringLiteral("Sin cifrar, cualquiera en la red puede leer los "
                                           "mensajes y las direcciones de los destinatarios.\n\n"
                                           "¿Permitir el envío sin cifrar?"),
                            {}, tav::ui::Icon::Warning,
                            tav::ui::Button::Yes | tav::ui::Button::No,
                            tav::ui::Button::No) != tav::ui::Button::Yes)
      CheckSinCifrar->setChecked(false);
  });

  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  BotonAyuda = new QPushButton(QStringLiteral("Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  tav::ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                          &TConfiguracionWebForm::GuardarClick);
  // Closing needs no save of its own, because the destructor does it.
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });

  auto* clave = new QVBoxLayout;
  clave->addWidget(EditNuevaClave);
  auto* claveFila = new QHBoxLayout;
  claveFila->addWidget(EstadoClave);
  claveFila->addStretch();
  claveFila->addWidget(CheckQuitarClave);
  clave->addLayout(claveFila);

  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Dominio"), EditDominio);
  campos->addRow(QStringLiteral("Servidor correo saliente (SMTP)"), EditServidor);
  campos->addRow(QStringLiteral("SMTP Puerto"), EditPuerto);
  campos->addRow(QStringLiteral("Nombre usuario"), EditUsuario);
  campos->addRow(QStringLiteral("Password"), clave);
  campos->addRow(QString(), CheckAutentificacion);
  campos->addRow(QString(), CheckSinCifrar);
  campos->addRow(QStringLiteral("Path datos en servidor"), EditPathWeb);
  campos->addRow(QStringLiteral("Página WEB"), EditWeb);
  campos->addRow(QStringLiteral("Correo electrónico"), EditCorreo);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonGuardar);
  botones->addWidget(BotonCerrar);
  botones->addWidget(BotonAyuda);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(campos);
  layout->addLayout(botones);
  resize(560, 360);
  // Starting point for the comparison in Guardar; without it the first save would look like a
  // change of server and could ask for the password again.
  servidorGuardado_ = servidor();
  MostrarEstadoClave();
}

// The server as it stands in the record, including edits already committed to it but not yet
// posted. Without an open table or a record it is empty.
QString TConfiguracionWebForm::servidor() const {
  if (!Centro->isActive() || Centro->isEmpty()) return {};
  return Centro->field(QStringLiteral("IP_SERV"))->asString();
}

// Saves what is pending however the window was closed. The child widgets and the dataset still
// exist here, since Qt deletes children after this body. The guard keeps an exception from leaving
// the destructor, which would end the program, and it is given the parent because this window is
// going away.
TConfiguracionWebForm::~TConfiguracionWebForm() {
  tav::ui::guarded(parentWidget(), [this] { Guardar(); });
}

void TConfiguracionWebForm::GuardarClick() { Guardar(); }

// Saves the record, the password and the sending option. If a step throws, the password box keeps
// its text, so the user can try again.
void TConfiguracionWebForm::Guardar() {
  // Must come first: it brings a server still being typed into the record, so that servidor()
  // below ties a new password to the new server and not to the old one.
  tav::ui::commitEdits(Centro);
  const QString nueva = EditNuevaClave->text();
  // Ticking the removal box wins over typed text: with both present, the password is removed.
  const bool claveNueva = CheckQuitarClave->isChecked() || !nueva.isEmpty();
  if (claveNueva) {
    const QString guardar =
        CheckQuitarClave->isChecked()
            ? QString()
            : common::NuevaClaveCorreo(Principal, Principal.Bases.path(tav::data::kTavDatos),
                                       Centro->field(QStringLiteral("CODIGO"))->asString(),
                                       servidor(), nueva);
    // The record may already be in edit because of the bound boxes; edit is called only when it is
    // not.
    if (!Centro->isEditing()) Centro->edit();
    // An empty result is stored as null, not as an empty text, because the isNull tests here and
    // in MostrarEstadoClave decide by it whether a password is saved.
    Centro->field(QStringLiteral("PASSWORD"))
        ->setValue(guardar.isEmpty() ? QVariant() : QVariant(guardar));
  }
  if (Centro->isEditing()) Centro->post();
  const QString ahora = servidor();
  // Both names go through ServidorDeLaClave, so a difference that function ignores does not count
  // as another server.
  const bool otroServidor =
      common::ServidorDeLaClave(ahora) != common::ServidorDeLaClave(servidorGuardado_);
  // Updated before the warning, so one change warns once: after going from server A to B, the next
  // save, even the destructor's, compares B with B.
  servidorGuardado_ = ahora;
  // The stored password opens only for the server it was typed with: it is never sent to the
  // new one, so the user types it again.
  if (otroServidor && !claveNueva && !Centro->field(QStringLiteral("PASSWORD"))->isNull())
    tav::ui::warning(this, QStringLiteral("Ha cambiado el servidor: la password guardada no se "
                                          "enviará a «%1». Escríbala de nuevo.")
                               .arg(ahora.trimmed()));
  common::PonEnvioCorreoSinCifrar(Principal, CheckSinCifrar->isChecked());
  // Taken: the box empties so that the password does not linger in the window.
  EditNuevaClave->clear();
  // Cleared together with the box because the destructor saves again: left ticked, it would remove
  // the password a second time, even one typed later.
  CheckQuitarClave->setChecked(false);
  MostrarEstadoClave();
}

// Tells three cases apart: no password, one that can be read, and one that is stored but cannot be
// read here for the current server.
void TConfiguracionWebForm::MostrarEstadoClave() {
  const bool hay = Centro->isActive() && !Centro->isEmpty() &&
                   !Centro->field(QStringLiteral("PASSWORD"))->isNull();
  if (!hay) {
    EstadoClave->setText(QStringLiteral("No hay password guardada."));
    return;
  }
  // Uses the same folder, centre code and server as NuevaClaveCorreo in Guardar. Only whether
  // decryption succeeds matters; the decrypted text is dropped and not shown.
  const bool legible =
      common::DescifraClaveCorreo(Principal, Principal.Bases.path(tav::data::kTavDatos),
                                  Centro->field(QStringLiteral("CODIGO"))->asString(), servidor(),
                                  Centro->field(QStringLiteral("PASSWORD"))->asString())
          .has_value();
  EstadoClave->setText(legible ? QStringLiteral("Hay una password guardada.")
                               : QStringLiteral("Hay una password guardada, pero este puesto no "
                                                "puede leerla para este servidor: escríbala de "
                                                "nuevo."));
}

}  // namespace tav::shell
