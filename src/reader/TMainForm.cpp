#include "reader/TMainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>

#include "common/ContextoPrincipal.h"
#include "common/NotasLeidas.h"
#include "common/ServiciosQt.h"
#include "core/FileLock.h"
#include "core/Files.h"
#include "core/IniFile.h"
#include "core/PlainFolder.h"
#include "core/UserError.h"
#include "reader/DerechosLectura.h"
#include "reader/LecturaFotos.h"
#include "reader/NotScan.h"
#include "reader/Reader.h"
#include "reader/TConfScanForm.h"
#include "reader/TDM.h"
#include "reader/TFormConfNotas.h"
#include "reader/TFormDirectorioDatos.h"
#include "reader/TFormGrupoFot.h"
#include "reader/TFormHojasFalt.h"
#include "reader/TFormHojasFalt2.h"
#include "reader/TFormHojasFotos.h"
#include "reader/TFormHojasNotas.h"
#include "reader/TFormLeerNotas.h"
#include "reader/TFormOpcionesImpr.h"
#include "reader/VistaPagina.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::reader {

TMainForm::TMainForm(const core::InstallRoot& raiz, data::Databases& bases, TDM& dm,
                     LineaOrdenes linea, QWidget* parent)
    : QMainWindow(parent), raiz_(raiz), bases_(bases), dm_(dm), linea_(std::move(linea)) {
  setWindowTitle(QStringLiteral("Lumio"));
  // The workstation folder of this installation, as Tav32 finds it.
  pathTerminal_ = raiz_.hostPath(QStringLiteral("C:\\TAV32P"));
  // The photographs a reading writes lie in the year's Fotos, where any workstation can put a
  // link: every table there is opened only as the real folder at that name is.
  bases_.setCheck(data::kTavFotos, [this](const QString& fotos) {
    if (!fotos.isEmpty()) (void)core::plainFolderExists(fotos, QFileInfo(fotos).path(), &raiz_);
  });
  bases_.setBaseOf(data::kTavFotos, data::kTavDatos);
  StatusLine = new QStatusBar(this);
  setStatusBar(StatusLine);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  Image1 = new VistaPagina(ScrollBox1);
  Image1->setObjectName(QStringLiteral("Image1"));
  ScrollBox1->setWidget(Image1);
  ScrollBox1->setWidgetResizable(false);
  setCentralWidget(ScrollBox1);
  resize(800, 600);
  // The dialogs of a verb are centred on this window, which stays hidden while a print or
  // settings verb runs: it stands in the middle of the screen, or they would open at its corner.
  move(screen()->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() = default;

QString TMainForm::RutaIni() const {
  return core::resolveNoCase(QDir(pathTerminal_).filePath(kLumioIni));
}

QString TMainForm::CarpetaDatos() const {
  if (PathDatos.trimmed().isEmpty()) return {};
  try {
    return raiz_.hostPath(PathDatos);
  } catch (const core::UserError&) {
    return {};  // a folder outside the installation is no data folder of it
  }
}

void TMainForm::ApuntarBases() {
  const QString datos = CarpetaDatos();
  bases_.setPath(data::kTavDatos, datos);
  bases_.setPath(data::kTavFotos, datos.isEmpty() ? QString() : datos + QStringLiteral("/Fotos"));
}

void TMainForm::LoadSettings() {
  SABADOLECT = DOMINGOLEC = false;
  Ano = 0;
  // The file first: a start-up that fails further on still knows the school's settings, and the
  // data-folder dialog can put a wrong folder right.
  const AjustesLeidos leidos = LeerAjustesLumio(RutaIni());
  Ajustes = leidos.Ajustes;
  Eval = leidos.Eval;
  PathDatos = leidos.DirectorioDatos;
  if (const auto curso = FindCurrentDataPath(pathTerminal_); curso) {
    SABADOLECT = curso->SabadoLectivo;
    DOMINGOLEC = curso->DomingoLectivo;
    Ano = curso->Ano;
    if (!curso->PathDatos.isEmpty()) PathDatos = curso->PathDatos;
  }
  // NotScan is made in the data folder: never in a folder that is none.
  if (!CarpetaConAlumnos(raiz_, PathDatos))
    throw core::UserError(
        QStringLiteral("No se encuentran los datos de TAV32 en la carpeta «%1».\nSeleccione el "
                       "año académico en TAV32 o indique la carpeta de los datos.")
            .arg(directorioDatosMostrado()));
  SostenerAno();
  PrepararNotScan(CarpetaDatos());
  SaveSettings();
}

void TMainForm::SostenerAno() {
  const QString carpeta = CarpetaDatos();
  if (ano_ && ano_->path() == carpeta) return;
  ano_.reset();
  auto ano = std::make_unique<core::FolderLock>(carpeta, core::FolderLock::Mode::Shared);
  const auto tomado = [&] { return ano->tryLock() != core::FolderLock::Result::Busy; };
  // With nobody to answer (messages going to a sink: an unattended run) nobody waits.
  if (!tomado() && (ui::MessageSink::current() ||
                    !common::EsperarConAviso(this, windowTitle(),
                                             common::ContextoPrincipal::MensajeAnoOcupado(), tomado)))
    throw core::UserError(
        QStringLiteral("El curso de «%1» se está recuperando de una copia de seguridad (o "
                       "reparando) en otro puesto: Lumio no puede trabajar con él hasta que "
                       "termine. No se ha leído ni grabado nada.")
            .arg(directorioDatosMostrado()));
  if (!ano->isLocked())
    throw core::IoError(QStringLiteral("No se puede abrir la carpeta %1")
                            .arg(directorioDatosMostrado()));
  ano_ = std::move(ano);
}

void TMainForm::TerminarGrabacionesCortadas() {
  const QStringList hecho = common::TerminaNotasLeidas(bases_, CarpetaDatos());
  if (!hecho.isEmpty())
    ui::messageBox(this, hecho.join(QLatin1Char('\n')), QStringLiteral("Atención"),
                   ui::Icon::Information, ui::Button::Ok);
}

void TMainForm::SaveSettings() { GuardarAjustesLumio(RutaIni(), Ajustes, PathDatos); }

bool TMainForm::FormCreate() {
  StopReading = 0;
  const DefinicionVerbo* verbo = BuscarVerbo(linea_.Verbo);
  if (!verbo && !linea_.Verbo.isEmpty()) {
    qWarning("Lumio32p: orden desconocida «%s»", qUtf8Printable(linea_.Verbo));
    CodigoSalida = kSalidaError;
  }
  // The pass serves one run, whatever happens next: it is read and deleted first.
  if (verbo && verbo->escribe)
    Testigo = linea_.Testigo.isEmpty()
                  ? common::TestigoLumio{false,
                                         QStringLiteral("No se ha recibido el testigo de TAV32."),
                                         {},
                                         {}}
                  : common::ConsumirTestigoLumio(pathTerminal_, linea_.Testigo, verbo->nombre);

  const bool cargado = ui::guarded(this, [this] {
    LoadSettings();
    ApuntarBases();
    // Before any verb reads the year: the grades of a sheet a kill cut short are finished.
    TerminarGrabacionesCortadas();
  });
  // Without a usable data folder only the verb that chooses one can run.
  if (!cargado && !(verbo && verbo->verbo == Verbo::Directorio)) {
    CodigoSalida = kSalidaError;
    return false;
  }
  LastGoodSheet = QStringLiteral("-");
  Pagina = QImage();
  Image1->hide();
  hide();
  if (verbo && !verbo->alActivar) EjecutarVerbo(*verbo);
  return true;
}

void TMainForm::FormActivate() {
  if (activado_) return;  // the read runs on the first activation only
  activado_ = true;
  const DefinicionVerbo* verbo = BuscarVerbo(linea_.Verbo);
  if (verbo && verbo->alActivar) EjecutarVerbo(*verbo);
  if (StopReading == 0)
    QCoreApplication::exit(CodigoSalida);
  else if (!isVisible())
    showMaximized();  // a stopped reading leaves the window for the user to close
}

void TMainForm::FormClose() {
  ui::guarded(this, [this] { SaveSettings(); });
  Pagina = QImage();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TMainForm::Salir1Click() { close(); }

void TMainForm::Rechazar(const QString& texto, int codigo) {
  ui::messageBox(this, texto, QStringLiteral("Atención"), ui::Icon::Warning, ui::Button::Ok);
  CodigoSalida = codigo;
}

void TMainForm::EjecutarVerbo(const DefinicionVerbo& verbo) {
  Image1->hide();
  if (verbo.escribe && !Testigo.Valido) {
    Rechazar(QStringLiteral("Lumio32p sólo graba datos cuando lo abre TAV32 después de comprobar "
                            "los permisos del usuario. No se ha hecho nada.\n%1")
                 .arg(Testigo.Motivo),
             kSalidaRechazada);
    return;
  }
  const bool hecho = ui::guarded(this, [&] {
    switch (verbo.verbo) {
      case Verbo::Directorio:
        Directoriodelosdatos1Click();
        break;
      case Verbo::ConfigurarScanner:
        Configurarscanner1Click();
        break;
      case Verbo::ConfigurarImpresora:
        Configurarimpresora1Click();
        break;
      case Verbo::OpcionesDeImpresion:
        Opcionesdeimpresin1Click();
        break;
      case Verbo::NotasConfigurar:
        ConfigurarNotasClick();
        break;
      case Verbo::NotasImprimir:
        NotasImprimirClick();
        break;
      case Verbo::NotasLeer:
        NotasLeerClick();
        break;
      case Verbo::FotosImprimir:
        FotosImprimirClick();
        break;
      case Verbo::FotosLeer:
        FotosLeerClick();
        break;
      case Verbo::FaltasLeer:
        FaltasLeerClick();
        break;
      case Verbo::FaltasImprimir:
        FaltasImprimirClick();
        break;
      case Verbo::Faltas2Imprimir:
        FaltasQuincenaImprimirClick(1);
        break;
      case Verbo::Faltas3Imprimir:
        FaltasQuincenaImprimirClick(2);
        break;
      default:
        throw core::UserError(
            QStringLiteral("La orden «%1» no tiene trabajo asignado.").arg(verbo.nombre));
    }
  });
  if (!hecho) CodigoSalida = kSalidaError;
}

void TMainForm::Directoriodelosdatos1Click() {
  QString elegida;
  const int r = ui::execAndDelete(new TFormDirectorioDatos(raiz_, PathDatos, this),
                                  [&](TFormDirectorioDatos& f) { elegida = f.EditDatos->text(); });
  if (r == QDialog::Accepted) {
    PathDatos = elegida.trimmed();
    ApuntarBases();
  }
  SaveSettings();
}

void TMainForm::Configurarscanner1Click() {
  SharedSettings nuevos = Ajustes;
  const int r = ui::execAndDelete(new TConfScanForm(Ajustes, this),
                                  [&](TConfScanForm& f) { f.CopiarA(nuevos); });
  if (r == QDialog::Accepted) Ajustes = nuevos;
  SaveSettings();  // also after "Cancelar": the file always holds every key
}

void TMainForm::Configurarimpresora1Click() {
  QPrinter impresora;
  QPageSetupDialog dialogo(&impresora, this);
  dialogo.exec();  // nothing is kept: each sheet dialog asks for its printer
}

void TMainForm::Opcionesdeimpresin1Click() {
  SharedSettings nuevos = Ajustes;
  // OK has checked the values already; CopiarA takes them.
  const int r = ui::execAndDelete(new TFormOpcionesImpr(Ajustes, this), [&](TFormOpcionesImpr& f) {
    if (f.result() == QDialog::Accepted) f.CopiarA(nuevos);
  });
  if (r == QDialog::Accepted) Ajustes = nuevos;
  SaveSettings();
}

void TMainForm::ConfigurarNotasClick() { ui::execAndDelete(new TFormConfNotas(dm_, this)); }

DerechosNotas TMainForm::DerechosDeTestigo() const {
  return DerechosDeUsuario(raiz_, bases_, Testigo.Usuario);
}

void TMainForm::NotasImprimirClick() {
  ui::execAndDelete(new TFormHojasNotas(dm_, bases_, Ajustes, this));
}

void TMainForm::FaltasImprimirClick() {
  ui::execAndDelete(new TFormHojasFalt(dm_, bases_, Ajustes, this));
}

void TMainForm::FaltasQuincenaImprimirClick(int modelo) {
  ui::execAndDelete(new TFormHojasFalt2(dm_, bases_, Ajustes, modelo, this));
}

void TMainForm::NotasLeerClick() {
  LecturaNotas.Estado = [this](const QString& t) { StatusLine->showMessage(t); };
  LecturaNotas.Derechos = DerechosDeTestigo();
  ScanPageFiles(*this, ClaseLectura::Notas);
  // The pages read are written together, after the question, even when the user stopped at a
  // page that could not be read: he is asked about those read before it.
  SaveGradesReading(*this, dm_, LecturaNotas);
}

void TMainForm::FotosImprimirClick() {
  ui::execAndDelete(new TFormHojasFotos(dm_, bases_, Ajustes, this));
}

void TMainForm::FotosLeerClick() { ScanPageFiles(*this, ClaseLectura::Fotos); }

void TMainForm::FaltasLeerClick() {
  LecturaFaltas.Estado = [this](const QString& t) { StatusLine->showMessage(t); };
  LecturaFaltas.Derechos = DerechosDeTestigo();
  ScanPageFiles(*this, ClaseLectura::Faltas);
}

CursoFaltas TMainForm::CursoDeLaLectura() const {
  // A sheet names a month only: its year comes from the school year, which must be known.
  if (Ano <= 0)
    throw core::UserError(
        QStringLiteral("No se sabe de qué año académico son los datos de «%1», así que no se "
                       "pueden fechar las faltas. No se ha grabado nada.\nMarque en TAV32 el año "
                       "académico actual.")
            .arg(directorioDatosMostrado()));
  return CursoDeFaltas(Ano, SABADOLECT, DOMINGOLEC, CarpetaDatos());
}

std::optional<GrupoFotos> TMainForm::elegirGrupoFotos() {
  std::optional<GrupoFotos> eleccion;
  ui::execAndDelete(new TFormGrupoFot(dm_, bases_, this), [&](TFormGrupoFot& f) {
    if (f.result() == QDialog::Accepted) eleccion = f.Eleccion;
  });
  return eleccion;
}

bool TMainForm::elegirEvaluacion() {
  QString eval;
  QDate fecha;
  SheetSelection clase;
  const int r = ui::execAndDelete(new TFormLeerNotas(dm_, bases_, this), [&](TFormLeerNotas& f) {
    eval = f.Evaluacion;
    fecha = f.Fecha;
    clase = f.Clase;
  });
  if (r != QDialog::Accepted) return false;
  Eval = eval;
  LecturaNotas.ReadingDate = fecha;
  LecturaNotas.Clase = clase;
  return true;
}

void TMainForm::guardarEval(const QString& eval) {
  core::IniFile(RutaIni()).writeString(kSeccionLumio, QStringLiteral("Eval"), eval);
}

void TMainForm::mostrarPagina(const QImage& pagina, ClaseLectura) { MostrarPagina(pagina); }

void TMainForm::leerPagina(const QImage& pagina, ClaseLectura clase) {
  if (clase == ClaseLectura::Fotos) {
    const ResultadoFotos r = ReadPhotoPage(*this, dm_, pagina, Ajustes, [this](const QString& t) {
      StatusLine->showMessage(t);
    });
    Image1->AnadirRectangulos(r.Zonas);
    return;
  }
  PrepararMotor(pagina);
  if (clase == ClaseLectura::Faltas) {
    // Made once, at the first page: a reading that finds no page opens no table.
    if (!LecturaFaltas.Curso) LecturaFaltas.Curso = CursoDeLaLectura();
    ReadAbsencePage(*this, Motor, dm_, LecturaFaltas);
  } else {
    ReadGradesSheet(*this, Motor, dm_, LecturaNotas);
  }
  refrescarVista();
}

void TMainForm::PrepararMotor(const QImage& pagina) {
  Motor.setAjustes(AjustesDeLectura(Ajustes, pagina));
  Motor.setPage(pagina);
  BytesPorFila = Motor.bytesPorFila(), AltoPagina = Motor.Hp(), AnchoPagina = Motor.Wp();
}

void TMainForm::refrescarVista() {
  QVector<QRect> sondas;
  for (const Sonda& s : Motor.sondas()) sondas << s.rect;
  MostrarPagina(Motor.paginaLeida(), sondas);
}

void TMainForm::MostrarPagina(const QImage& pagina, const QVector<QRect>& rectangulos) {
  Pagina = pagina;
  Image1->MostrarPagina(pagina, rectangulos);
  Image1->show();
  // A reading's window comes up with its first page, laid out around it: what the reading asks
  // before (where the data go, which evaluation) is asked alone.
  if (!isVisible()) showMaximized();
}

}  // namespace tav::reader
