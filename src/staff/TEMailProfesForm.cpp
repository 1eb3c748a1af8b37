/*
 * Builds a dialog of two panels, shown in turn, to write a message and to mark teachers, and sends
 * it to those marked. Marcados_ holds the marks as trimmed CLAVE values; the addressee list and
 * the sending both walk PROFESOR for marked rows with an EMAIL. bbtnOkClick fills mensaje_ and
 * hands copies of it and of the settings to a worker thread. hilo_ is non-null from then until
 * EnvioTerminado, back on the form's thread, has collected ultimo_. Closing or destroying the form
 * cancels and waits first, since the worker uses cliente_ and ultimo_ directly.
 */
#include "staff/TEMailProfesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "common/Ayuda.h"
#include "common/ClaveCorreo.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::TableDataset;
using net::RecipientResult;
using net::SendResult;

namespace {

using tav::core::u;

bool marca(const TableDataset& ds, const char* campo) {
  return ds.field(QLatin1String(campo))->asBoolean();
}

// The selection buttons: caption and the teachers each one marks.
struct Seleccion {
  // UTF-8 text that serves both as caption and as lookup key: ConstruirSeleccion makes the button
  // from it and Marcar compares the pressed caption with it, both through u(). Two entries with
  // one caption would both apply, because Marcar does not stop at the first match.
  const char* boton;
  std::function<bool(const TableDataset&)> marca;
};
const std::vector<Seleccion>& Selecciones() {
  static const std::vector<Seleccion> s = {
      {"marcar todos", [](const TableDataset&) { return true; }},
      {"Jefes Dpto.",
       [](const TableDataset& p) { return marca(p, "JDPTO_FP") || marca(p, "JDEPARTAM"); }},
      {"Tutores",
       [](const TableDataset& p) { return !data::text(p, "NIVELTUT").trimmed().isEmpty(); }},
      {"Eq. Directivo", [](const TableDataset& p) { return marca(p, "EDIRECTIVO"); }},
      {"Año actual", [](const TableDataset& p) { return marca(p, "PROFACTUAL"); }},
      {"en Activo",
       [](const TableDataset& p) {
         return data::text(p, "ALTA_BAJA").trimmed() == QLatin1String("A");
       }},
      {"de Baja",
       [](const TableDataset& p) {
         return data::text(p, "ALTA_BAJA").trimmed() == QLatin1String("B");
       }},
  };
  return s;
}

// The order matters: the combo's index plus one is cast to net::Priority when sending, and the
// constructor does the reverse. The third entry, index 2, therefore stands for the priority of
// value 3.
const char* const kPrioridades[] = {"Máxima", "Alta", "Normal", "Baja", "Mínima"};

// NotSent leaves the switch and shares the last return, so a state outside the four cases would
// also read as not sent rather than as sent.
QString Resultado(const RecipientResult& r) {
  switch (r.state) {
    case RecipientResult::State::Delivered:
      return QStringLiteral("enviado");
    case RecipientResult::State::Refused:
      return QStringLiteral("rechazado por el servidor: ") + r.reply;
    case RecipientResult::State::Invalid:
      return u("dirección no válida");
    case RecipientResult::State::NotSent:
      break;
  }
  return QStringLiteral("no enviado: ") + r.reply;
}

}  // namespace

// The tables are opened first because the grid and the navigator are tied to Profes while the
// panels are built. The addressee list comes last because it needs both the table and the widgets
// of the send panel.
TEMailProfesForm::TEMailProfesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("EMailProfesForm"));
  setWindowTitle(QStringLiteral("email a Profesores"));
  Profes = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("PROFESOR"),
                                QStringLiteral("NOMBRE"));
  Profes->setObjectName(QStringLiteral("Profes"));
  // The mark of each teacher, shown in the grid's "OK" column, is the form's own: PROFESOR is
  // shared by every workstation (and read-only for some users), so selecting writes nothing.
  Profes->ensureCalculatedField(QStringLiteral("MARCA"), dbf::FieldType::Logical, 1);
  // The key is trimmed because Marcados_ holds trimmed keys; a padded CLAVE would not match its
  // own mark.
  Profes->onCalcFields = [this](TableDataset& ds) {
    ds.field(QStringLiteral("MARCA"))
        ->setValue(Marcados_.contains(data::text(ds, "CLAVE").trimmed()));
  };
  TablaCentro = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                     QStringLiteral("CENTRO"), {}, {.readOnly = true});
  TablaCentro->setObjectName(QStringLiteral("TablaCentro"));

  auto* cuerpo = new QVBoxLayout(this);
  PanelEnvio = new QWidget(this);
  PanelSeleccion = new QWidget(this);
  ConstruirEnvio();
  ConstruirSeleccion();
  cuerpo->addWidget(PanelEnvio, 1);
  cuerpo->addWidget(PanelSeleccion, 1);
  BarraEstado = new QStatusBar(this);
  BarraEstado->setObjectName(QStringLiteral("BarraEstado"));
  BarraEstado->setSizeGripEnabled(false);
  cuerpo->addWidget(BarraEstado);
  PanelSeleccion->hide();
  resize(760, 600);

  actualizaConfiguracionSMTP();
  cboPriority->setCurrentIndex(static_cast<int>(mensaje_.priority) - 1);
  CompletaListaDestinatarios();
}

// Covers a form destroyed before EnvioTerminado has run. The worker writes to cliente_ and
// ultimo_, so it must be over before the members go. Qt drops the queued call to EnvioTerminado
// along with its receiver, so the thread is deleted and the wait cursor taken off here.
TEMailProfesForm::~TEMailProfesForm() {
  if (hilo_) {
    cliente_.cancel();
    hilo_->wait();
    delete hilo_;
    QApplication::restoreOverrideCursor();
  }
}

void TEMailProfesForm::ConstruirEnvio() {
  auto* rejilla = new QGridLayout(PanelEnvio);
  EditTitulo = new QLineEdit(PanelEnvio);
  EditTitulo->setObjectName(QStringLiteral("EditTitulo"));
  rejilla->addWidget(new QLabel(QStringLiteral("Asunto"), PanelEnvio), 0, 0);
  rejilla->addWidget(EditTitulo, 0, 1, 1, 3);
  cboPriority = new QComboBox(PanelEnvio);
  cboPriority->setObjectName(QStringLiteral("cboPriority"));
  for (const char* p : kPrioridades) cboPriority->addItem(u(p));
  Confirmar = new QCheckBox(u("Confirmar recepción"), PanelEnvio);
  Confirmar->setObjectName(QStringLiteral("Confirmar"));
  rejilla->addWidget(new QLabel(QStringLiteral("Prioridad:"), PanelEnvio), 1, 0);
  rejilla->addWidget(cboPriority, 1, 1);
  rejilla->addWidget(Confirmar, 1, 2);
  MemoCuerpo = new QPlainTextEdit(PanelEnvio);
  MemoCuerpo->setObjectName(QStringLiteral("MemoCuerpo"));
  rejilla->addWidget(new QLabel(QStringLiteral("Contenido"), PanelEnvio), 2, 0, Qt::AlignTop);
  rejilla->addWidget(MemoCuerpo, 2, 1, 1, 3);

  ListaDestinatarios = new QListWidget(PanelEnvio);
  ListaDestinatarios->setObjectName(QStringLiteral("ListaDestinatarios"));
  lvFiles = new QTreeWidget(PanelEnvio);
  lvFiles->setObjectName(QStringLiteral("lvFiles"));
  lvFiles->setHeaderLabels({QStringLiteral("Nombre Fichero"), QStringLiteral("Tipo")});
  lvFiles->setRootIsDecorated(false);
  rejilla->addWidget(new QLabel(QStringLiteral("Destinatarios"), PanelEnvio), 3, 0, Qt::AlignTop);
  rejilla->addWidget(ListaDestinatarios, 3, 1);
  rejilla->addWidget(lvFiles, 3, 2, 1, 2);
  ResultadoEnvio = new QTreeWidget(PanelEnvio);
  ResultadoEnvio->setObjectName(QStringLiteral("ResultadoEnvio"));
  ResultadoEnvio->setHeaderLabels(
      {QStringLiteral("Profesor/a"), u("Dirección"), QStringLiteral("Resultado del envío")});
  ResultadoEnvio->setRootIsDecorated(false);
  rejilla->addWidget(new QLabel(u("Resultado"), PanelEnvio), 4, 0, Qt::AlignTop);
  rejilla->addWidget(ResultadoEnvio, 4, 1, 1, 3);
  rejilla->setRowStretch(2, 2);
  rejilla->setRowStretch(3, 1);
  rejilla->setRowStretch(4, 1);
  rejilla->setColumnStretch(1, 1);
  rejilla->setColumnStretch(2, 1);

  auto* botones = new QHBoxLayout;
  auto boton = [&](const QString& texto, const char* nombre) {
    auto* b = new QPushButton(texto, PanelEnvio);
    b->setObjectName(QLatin1String(nombre));
    botones->addWidget(b);
    return b;
  };
  BotonAdjuntar = boton(QStringLiteral("Adjuntar fichero"), "BotonAdjuntar");
  BotonQuitarAdjunto = boton(QStringLiteral("Quitar fichero"), "BotonQuitarAdjunto");
  BotonSelectProfes = boton(QStringLiteral("Seleccionar destinatarios"), "BotonSelectProfes");
  BotonConfiguracion = boton(u("&Configuración"), "BitBtn4");
  botones->addStretch();
  BotonEnviar = boton(QStringLiteral("&Enviar email"), "BotonEnviar");
  BotonEnviar->setDefault(true);
  BotonCancelarEnvio = boton(u("Cancelar envío"), "BotonCancelarEnvio");
  BotonCancelarEnvio->setEnabled(false);
  BotonSalir = boton(QStringLiteral("&Salir"), "BotonSalir");
  BotonAyuda = boton(QStringLiteral("&Ayuda"), "BotonAyuda");
  rejilla->addLayout(botones, 5, 0, 1, 4);

  ui::connectGuarded(BotonAdjuntar, &QPushButton::clicked, this,
                     &TEMailProfesForm::btnAttachmentClick);
  ui::connectGuarded(BotonQuitarAdjunto, &QPushButton::clicked, this,
                     &TEMailProfesForm::QuitarAdjuntoClick);
  ui::connectGuarded(BotonSelectProfes, &QPushButton::clicked, this,
                     &TEMailProfesForm::BotonSelectProfesClick);
  ui::connectGuarded(BotonConfiguracion, &QPushButton::clicked, this,
                     &TEMailProfesForm::BitBtn4Click);
  ui::connectGuarded(BotonEnviar, &QPushButton::clicked, this, &TEMailProfesForm::bbtnOkClick);
  ui::connectGuarded(BotonCancelarEnvio, &QPushButton::clicked, this,
                     &TEMailProfesForm::CancelarEnvioClick);
  // reject() ends in done(), which this class overrides to stop a running sending, so leaving
  // needs no handler of its own.
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotonAyuda, &QPushButton::clicked, this,
          [this] { common::MostrarAyuda(this, Principal, 0); });
}

void TEMailProfesForm::ConstruirSeleccion() {
  auto* caja = new QVBoxLayout(PanelSeleccion);
  for (const char* nota :
       {"Marque a los profesores destinatarios del mensaje o pulse sobre alguno de los botones de "
        "selección automática.",
        "Los profesores que carezcan de dirección de email serán excluidos del envío aunque hayan "
        "sido seleccionados"}) {
    auto* l = new QLabel(u(nota), PanelSeleccion);
    l->setWordWrap(true);
    caja->addWidget(l);
  }
  GridProfes = new ui::DbGrid(PanelSeleccion);
  GridProfes->setObjectName(QStringLiteral("GridProfes"));
  GridProfes->setDataset(Profes);
  // NOMBRE and MARCA are read-only and EMAIL is not, so an address can be corrected here. The mark
  // changes through a double click or the buttons, not by editing its cell.
  GridProfes->setColumns(
      {{.field = QStringLiteral("NOMBRE"),
        .title = QStringLiteral("Nombre"),
        .width = 40,
        .readOnly = true},
       {.field = QStringLiteral("MARCA"),
        .title = QStringLiteral("OK"),
        .width = 5,
        .readOnly = true,
        .editor = ui::GridColumn::Editor::CheckBox},
       {.field = QStringLiteral("EMAIL"), .title = u("dirección electrónica"), .width = 30}});
  caja->addWidget(GridProfes, 1);
  // A double click on a teacher marks or unmarks him.
  connect(GridProfes, &ui::DbGrid::cellDoubleClicked, this, [this](int fila, const QString&) {
    ui::guarded(this, [&] {
      // The key comes from the row clicked, by its number, and not from the table's current
      // record.
      const QString clave =
          Profes->valueAt(fila, Profes->field(QStringLiteral("CLAVE"))->index()).toString().trimmed();
      CambiaMarca(clave, !Marcados_.contains(clave));
    });
  });
  NavegadorProfes = new ui::DbNavigator(PanelSeleccion);
  NavegadorProfes->setObjectName(QStringLiteral("NavegadorProfes"));
  NavegadorProfes->setButtons(ui::NavButton::First | ui::NavButton::BackPage |
                              ui::NavButton::Prior | ui::NavButton::Next |
                              ui::NavButton::ForwardPage | ui::NavButton::Last);
  NavegadorProfes->setDataset(Profes);
  caja->addWidget(NavegadorProfes);
  auto* botones = new QHBoxLayout;
  QStringList captions;
  for (const Seleccion& s : Selecciones()) captions << u(s.boton);
  // This one has no entry in Selecciones() because it tests no row; Marcar recognises it by this
  // same literal.
  captions << QStringLiteral("desmarcar todos");
  for (const QString& c : captions) {
    auto* b = new QPushButton(c, PanelSeleccion);
    b->setObjectName(QStringLiteral("Marcar ") + c);
    botones->addWidget(b);
    BotonesSeleccion << b;
    connect(b, &QPushButton::clicked, this, [this, c] { ui::guarded(this, [&] { Marcar(c); }); });
  }
  caja->addLayout(botones);
  auto* pie = new QHBoxLayout;
  pie->addWidget(
      new QLabel(u("Seleccione los profesores y pulse 'Cerrar' cuando termine"), PanelSeleccion),
      1);
  BitBtn1 = new QPushButton(QStringLiteral("Cerrar"), PanelSeleccion);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  pie->addWidget(BitBtn1);
  caja->addLayout(pie);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TEMailProfesForm::BitBtn1Click);
}

// Takes the mail settings from the first row of CENTRO into smtp_ and remitente_. The password is
// not among them: bbtnOkClick asks for it at each sending that authenticates and puts it in a
// copy, so smtp_, which Configuracion() hands out, does not carry it.
void TEMailProfesForm::actualizaConfiguracionSMTP() {
  // Opened again: the settings form wrote the row through a table of its own.
  TablaCentro->close();
  TablaCentro->open();
  TablaCentro->first();
  smtp_.host = data::text(*TablaCentro, "IP_SERV").trimmed();
  smtp_.port = TablaCentro->field(QStringLiteral("SMTP_PORT"))->asInteger();
  smtp_.user = data::text(*TablaCentro, "NOM_USUAR").trimmed();
  smtp_.authenticate = marca(*TablaCentro, "AUTENTIF");
  // The permission to send in clear wins over the port: with it the security is None whatever port
  // is set, and bbtnOkClick then asks before sending. Without it the port decides.
  smtp_.security = common::EnvioCorreoSinCifrar(Principal)
                       ? net::SmtpSettings::Security::None
                       : net::SmtpSettings::securityForPort(smtp_.port);
  remitente_ = data::text(*TablaCentro, "E_MAIL").trimmed();
}

void TEMailProfesForm::DesmarcarTodos() {
  Marcados_.clear();
  Profes->refresh();
}

// clave has to arrive trimmed, as the double click passes it. Marking twice, or unmarking someone
// not marked, leaves the set as it was. MARCA is calculated from the set, so the table is
// refreshed after the change.
void TEMailProfesForm::CambiaMarca(const QString& clave, bool marcado) {
  if (marcado)
    Marcados_.insert(clave);
  else
    Marcados_.remove(clave);
  Profes->refresh();
  CompletaListaDestinatarios();
}

// A QSet has no dependable order, hence the sort. Marked teachers without an address are included,
// unlike in the addressee list.
QStringList TEMailProfesForm::Marcados() const {
  QStringList out(Marcados_.cbegin(), Marcados_.cend());
  out.sort();
  return out;
}

void TEMailProfesForm::Marcar(const QString& boton) {
  if (boton == QLatin1String("desmarcar todos")) {
    DesmarcarTodos();
  } else {
    for (const Seleccion& s : Selecciones()) {
      if (u(s.boton) != boton) continue;
      Profes->forEachRow([&] {
        if (s.marca(*Profes)) Marcados_.insert(data::text(*Profes, "CLAVE").trimmed());
        return true;
      });
    }
    Profes->refresh();
  }
  CompletaListaDestinatarios();
}

void TEMailProfesForm::CompletaListaDestinatarios() {
  Profes->checkBrowseMode();
  ListaDestinatarios->clear();
  // A new selection may have addressees: sending is possible again (not while one is running).
  BotonEnviar->setEnabled(hilo_ == nullptr);
  Profes->forEachRow([this] {
    // The same test as in bbtnOkClick; if one changes without the other, the list shown stops
    // matching the people written to.
    if (Marcados_.contains(data::text(*Profes, "CLAVE").trimmed()) &&
        !data::text(*Profes, "EMAIL").trimmed().isEmpty())
      ListaDestinatarios->addItem(data::text(*Profes, "NOMBRE").trimmed());
    return true;
  });
}

void TEMailProfesForm::BotonSelectProfesClick() {
  PanelEnvio->hide();
  PanelSeleccion->show();
}

void TEMailProfesForm::BitBtn1Click() {
  // The marks already took effect one by one; rebuilding the list here picks up addresses edited
  // in the grid, which do not refresh it by themselves.
  CompletaListaDestinatarios();
  PanelSeleccion->hide();
  PanelEnvio->show();
}

void TEMailProfesForm::btnAttachmentClick() {
  const QString fichero = Principal.Servicios().ElegirFichero(this, QStringLiteral("Todos (*.*)"));
  if (!fichero.isEmpty()) Adjuntar(fichero);
}

// mensaje_ changes only after the last check, so a refused file leaves the attachments already
// chosen as they were.
bool TEMailProfesForm::Adjuntar(const QString& fichero) {
  const QFileInfo info(fichero);
  // Only a regular file: a device, a pipe or a folder would block the window or send nothing.
  if (!info.isFile() || (info.isSymLink() && !QFileInfo(info.symLinkTarget()).isFile())) {
    ui::error(this, u("«%1» no es un fichero que se pueda adjuntar").arg(fichero));
    return false;
  }
  // What the attachments would add up to with this file: 4 MB already attached and a 5 MB file
  // make 9 MB, within the 10 MB limit. A total of exactly the limit is accepted.
  qint64 total = info.size();
  for (const net::Attachment& x : mensaje_.attachments) total += x.data.size();
  if (total > kTamanoMaximoAdjuntos) {
    ui::error(this, u("Los ficheros adjuntos no pueden pasar de %1 MB en total: «%2» no se ha "
                      "adjuntado")
                        .arg(kTamanoMaximoAdjuntos / (1024 * 1024))
                        .arg(info.fileName()));
    return false;
  }
  QFile f(fichero);
  if (!f.open(QIODevice::ReadOnly)) {
    ui::error(this, QStringLiteral("No se puede leer el fichero %1").arg(fichero));
    return false;
  }
  net::Attachment a;
  a.fileName = info.fileName();
  a.contentType = QMimeDatabase().mimeTypeForFile(fichero).name();
  // One byte past the limit is enough to tell that a file is too big without loading all of it.
  a.data = f.read(kTamanoMaximoAdjuntos + 1);
  // total minus info.size() is what was attached before, so the bytes really read replace the size
  // first reported. With 4 MB attached, 5 MB reported and 7 MB read, 7 + 9 - 5 gives 11 MB and the
  // file is refused.
  if (a.data.size() + total - info.size() > kTamanoMaximoAdjuntos) {  // it grew meanwhile
    ui::error(this, u("Los ficheros adjuntos no pueden pasar de %1 MB en total: «%2» no se ha "
                      "adjuntado")
                        .arg(kTamanoMaximoAdjuntos / (1024 * 1024))
                        .arg(info.fileName()));
    return false;
  }
  // The content is held in memory from here on, so later changes to the file do not reach the
  // message. Sending does not empty the list: the next message carries the same attachments unless
  // they are removed.
  mensaje_.attachments.append(a);
  MostrarAdjuntos();
  return true;
}

// Rebuilt whole and in the order of mensaje_.attachments, so that row n of the list is attachment
// n; QuitarAdjuntoClick depends on that.
void TEMailProfesForm::MostrarAdjuntos() {
  lvFiles->clear();
  for (const net::Attachment& x : mensaje_.attachments)
    lvFiles->addTopLevelItem(new QTreeWidgetItem({x.fileName, x.contentType}));
}

void TEMailProfesForm::QuitarAdjuntoClick() {
  const int i = lvFiles->indexOfTopLevelItem(lvFiles->currentItem());
  if (i < 0 || i >= mensaje_.attachments.size()) return;
  mensaje_.attachments.removeAt(i);
  MostrarAdjuntos();
}

void TEMailProfesForm::Estado(const QString& texto) { BarraEstado->showMessage(texto); }

void TEMailProfesForm::bbtnOkClick() {
  // One sending at a time: cliente_, ultimo_ and nombresEnvio_ serve a single one.
  if (hilo_) return;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  bool enviando = false;
  // The cursor comes back on every way out but the one that leaves a sending running.
  struct Cursor {
    bool& enviando;
    ~Cursor() {
      if (!enviando) QApplication::restoreOverrideCursor();
    }
  } cursor{enviando};

  Profes->checkBrowseMode();
  if (Profes->isEmpty()) {
    ui::information(this, QStringLiteral("No hay Profesores a quien enviar correo"));
    BotonEnviar->setEnabled(false);
    return;
  }
  QStringList direcciones;
  // Filled in step with direcciones: entry n names the owner of address n, which is how
  // EnvioTerminado puts names to the results.
  nombresEnvio_.clear();
  Profes->forEachRow([&] {
    const QString email = data::text(*Profes, "EMAIL").trimmed();
    if (Marcados_.contains(data::text(*Profes, "CLAVE").trimmed()) && !email.isEmpty()) {
      direcciones << email;
      nombresEnvio_ << data::text(*Profes, "NOMBRE").trimmed();
    }
    return true;
  });
  if (direcciones.isEmpty()) {
    ui::information(this, QStringLiteral("No hay Destinatarios."));
    // Stays disabled until CompletaListaDestinatarios runs again, on a change of marks or on
    // closing the selection panel.
    BotonEnviar->setEnabled(false);
    Estado({});
    return;
  }

  // The school's address is sender, reply address and visible addressee at once, so the sending
  // stops here without a valid one.
  if (!net::IsValidAddress(remitente_)) {
    ui::warning(this, u("Falta el correo electrónico del centro (o no es válido): escríbalo en "
                        "«Configuración» y vuelva a enviar."));
    return;
  }
  if (smtp_.security == net::SmtpSettings::Security::None &&
      ui::messageBox(this,
                     u("La configuración permite enviar el correo SIN CIFRAR: cualquiera en la "
                       "red podría leer el mensaje y las direcciones.\n\n¿Enviarlo así?"),
                     {}, ui::Icon::Warning, ui::Button::Yes | ui::Button::No,
                     ui::Button::No) != ui::Button::Yes)
    return;

  mensaje_.body = MemoCuerpo->toPlainText();
  mensaje_.from = remitente_;
  mensaje_.replyTo = remitente_;
  // The school's own address receives it; every teacher gets a blind copy, so that no teacher
  // sees the others' addresses.
  mensaje_.toGroup.clear();
  mensaje_.to = {remitente_};
  mensaje_.cc.clear();
  mensaje_.bcc = direcciones;
  mensaje_.subject = EditTitulo->text();
  mensaje_.priority = static_cast<net::Priority>(cboPriority->currentIndex() + 1);
  mensaje_.receiptTo = Confirmar->isChecked() ? remitente_ : QString();

  net::SmtpSettings s = smtp_;
  if (s.authenticate) {
    const std::optional<QString> clave = common::ClaveCorreoDelCentro(Principal);
    if (!clave) {
      ui::warning(this, u("Este puesto no tiene la clave del servidor de correo: escríbala en "
                          "«Configuración» y vuelva a enviar."));
      return;
    }
    s.password = *clave;
  }
  ResultadoEnvio->clear();
  Estado(QStringLiteral("Conectando con %1, puerto %2").arg(smtp_.host).arg(smtp_.port));
  BotonEnviar->setEnabled(false);
  BotonCancelarEnvio->setEnabled(true);
  // From here the wait cursor belongs to the sending: EnvioTerminado, or else the destructor,
  // takes it off.
  enviando = true;
  // The worker gets its own copy because the attachment buttons stay enabled and may change
  // mensaje_ while the sending runs.
  const net::MailMessage mensaje = mensaje_;
  hilo_ = QThread::create([this, s, mensaje] {
    // Runs on the worker. Widgets may be touched only from the form's thread, so the phase is
    // posted there; the check of hilo_ keeps a late post from replacing the final status.
    ultimo_ = cliente_.send(s, mensaje, [this](net::SmtpPhase fase) {
      if (fase != net::SmtpPhase::Connected) return;
      QMetaObject::invokeMethod(this, [this] {
        if (hilo_) Estado(QStringLiteral("Enviando el correo a los profesores seleccionados "));
      }, Qt::QueuedConnection);
    });
  });
  // Connected before start() so that a very short run is not missed. finished comes from the
  // worker, and with the form as context the handler runs on the form's thread.
  connect(hilo_, &QThread::finished, this, [this] { ui::guarded(this, [this] { EnvioTerminado(); }); });
  hilo_->start();
}

void TEMailProfesForm::EnvioTerminado() {
  // finished is emitted just before the thread ends, and deleting a QThread still running aborts
  // the program; wait() closes that gap and makes ultimo_ complete before it is read.
  hilo_->wait();
  delete hilo_;
  // Null before any message box below: a box runs its own event loop, and the other handlers take
  // a non-null hilo_ for a sending in progress.
  hilo_ = nullptr;
  QApplication::restoreOverrideCursor();
  BotonEnviar->setEnabled(true);
  BotonCancelarEnvio->setEnabled(false);
  QStringList problemas;
  for (const RecipientResult& r : ultimo_.recipients) {
    // The blind copy list is searched first: with bcc {a, b}, address b gives n = 1 and the second
    // name in nombresEnvio_. The school's address is in to and shows as "Centro", unless a teacher
    // has the same one.
    const qsizetype n = mensaje_.bcc.indexOf(r.address);
    const QString nombre = n >= 0                          ? nombresEnvio_.value(n)
                           : mensaje_.to.contains(r.address) ? QStringLiteral("Centro")
                                                             : QString();
    auto* item = new QTreeWidgetItem({nombre, net::HeaderSafe(r.address),
                                      Resultado(r)});
    if (r.state != RecipientResult::State::Delivered) {
      item->setForeground(2, Qt::red);
      problemas << item->text(0) + QStringLiteral(" <") + item->text(1) + QStringLiteral(">: ") +
                       item->text(2);
    }
    ResultadoEnvio->addTopLevelItem(item);
  }
  ResultadoEnvio->resizeColumnToContents(0);
  ResultadoEnvio->resizeColumnToContents(1);
  switch (ultimo_.stage) {
    case SendResult::Stage::Connect:
      // The status keeps "Conectando con …": that is where it failed.
      ui::error(this, u("No se pudo conectar con el servidor SMTP: ") + ultimo_.error);
      return;
    case SendResult::Stage::Transfer:
      Estado(QStringLiteral("Fallo en la conexion con el servidor SMTP."));
      ui::error(this, QStringLiteral("Fallo en la conexión con el servidor SMTP: ") + ultimo_.error);
      return;
    case SendResult::Stage::Cancelled:
      Estado(u("Envío cancelado: el correo no se ha enviado."));
      return;
    case SendResult::Stage::Done:
      break;
  }
  // Done means that the transfer ended, not that everybody was accepted, so refusals are reported
  // here.
  if (!problemas.isEmpty()) {
    Estado(QStringLiteral("Algunos destinatarios no recibieron el correo"));
    ui::warning(this, QStringLiteral("El servidor no aceptó a estos destinatarios:\n") +
                          problemas.join(QLatin1Char('\n')));
    return;
  }
  Estado({});
}

// Only asks for the stop, from another thread than the one inside send(). The controls, the cursor
// and the final status change when the worker returns and EnvioTerminado runs.
void TEMailProfesForm::CancelarEnvioClick() {
  if (!hilo_) return;
  cliente_.cancel();
  Estado(u("Cancelando el envío…"));
}

void TEMailProfesForm::BitBtn4Click() {
  Principal.AbrirFormulario(QStringLiteral("TConfiguracionWebForm"), this);
  // Read again whether or not something was saved. A sending under way goes on with the copy of
  // the settings it started with.
  actualizaConfiguracionSMTP();
}

// Accepting, rejecting and closing the window all pass through here, so the dialog does not close
// with the worker running. The thread is not deleted here: that is left to the queued
// EnvioTerminado, or to the destructor if it comes first.
void TEMailProfesForm::done(int r) {
  if (hilo_) {
    cliente_.cancel();
    hilo_->wait();
  }
  QDialog::done(r);
}

}  // namespace tav::staff
