#include "setup/TDatosCentro2Form.h"

#include <QApplication>
#include <QCompleter>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/CodigosValidos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"
#include "ui/PhotoBox.h"

namespace tav::setup {

using common::CompruebaCodigoNuevo;
using common::ContextoPrincipal;
using common::MostrarAyuda;
using common::SoloLectura;

using tav::data::TableDataset;
using tav::dbf::FieldDef;

const QStringList kTiposConsejoEscolar = {
    QStringLiteral("Administrador/a"),    QStringLiteral("Director/a"),
    QStringLiteral("Jefe/a de Estudios"), QStringLiteral("J.E. Adj. Bach."),
    QStringLiteral("J.E. Adj. ESO"),      QStringLiteral("J.E. Adj. FP"),
    QStringLiteral("J.E. Adj. Nocturno"), QStringLiteral("J.E. Adj. Tarde"),
    QStringLiteral("Otros cargos"),       QStringLiteral("Repr. Alumnos"),
    QStringLiteral("Repr. Municipal"),    QStringLiteral("Repr. Padres"),
    QStringLiteral("Repr. Profesores"),   QStringLiteral("Repr. P.No Docente"),
    QStringLiteral("Secretario/a"),
};

namespace {

const QString kCentro = QStringLiteral("CENTRO");

// The picture buttons stand raised beside their frames, unlike the flat speed bars; they are off in
// a form opened read-only.
QToolButton* botonRapido(QWidget* owner, QStyle::StandardPixmap icono, const QString& hint,
                         const QString& nombre) {
  auto* b = tav::ui::speedButton(owner, icono, hint, nombre);
  b->setAutoRaise(false);
  tav::ui::setWritesData(b);  // they change the picture at once
  return b;
}

// Teachers' kinds of member whose address comes from the teachers' table.
const QStringList kCargosDeProfesor = {
    QStringLiteral("Repr. Profesores"), QStringLiteral("Secretario/a"),
    QStringLiteral("Director/a"),       QStringLiteral("Jefe/a de Estudios"),
    QStringLiteral("J.E. Adj. Bach."),  QStringLiteral("J.E. Adj. ESO"),
    QStringLiteral("J.E. Adj. FP"),     QStringLiteral("J.E. Adj. Nocturno"),
    QStringLiteral("J.E. Adj. Tarde"),  QStringLiteral("Administrador/a"),
};

}  // namespace

TDatosCentro2Form::TDatosCentro2Form(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DatosCentro2Form"));
  setWindowTitle(QStringLiteral("Datos del Centro"));

  auto abre = [this](const QString& base, const QString& tabla, const QString& tag,
                     bool soloLectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, tabla, tag,
                                {.readOnly = soloLectura});
  };
  Centro = abre(tav::data::kTavDatos, kCentro, {}, false);
  CEscolar = abre(tav::data::kTavDatos, QStringLiteral("CESCOLAR"), {}, false);
  Dptos = abre(tav::data::kTavDatos, QStringLiteral("DPTOS"), QStringLiteral("CODIGO"), false);
  NoDocent =
      abre(tav::data::kTavDatos, QStringLiteral("NODOCENT"), QStringLiteral("NOMBRE"), false);
  FotosPnd = abre(tav::data::kTavFotos, QStringLiteral("FOTOSPND"), QStringLiteral("CLAVE"), false);
  FotosPnd->setMaster(NoDocent, {QStringLiteral("CLAVE")}, {QStringLiteral("CLAVE")});
  Profesor = abre(tav::data::kTavDatos, QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"), true);
  Alumnos = abre(tav::data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("NOMBRE"), true);
  Centros =
      abre(tav::data::kTavServidor, QStringLiteral("CENTROS"), QStringLiteral("ID_CENTRO"), false);

  // The school year is filled in before the rules of the row apply, so that a school without a
  // name yet still gets it.
  if (Centro->field(QStringLiteral("CURSOACAD"))->isNull()) {
    Centro->edit();
    Centro->field(QStringLiteral("CURSOACAD"))
        ->setValue(QStringLiteral("%1-%2").arg(Principal.Ano).arg(Principal.Ano + 1));
    Centro->post();
  }
  Centro->field(QStringLiteral("NOMBRE"))->setRequired(true);
  Centro->beforePost = [this](TableDataset&) { AntesDeGuardarCentro(); };
  struct Memo {
    const char* campo;
    const char* titulo;
  };
  for (const Memo& m :
       {Memo{"OTROS_DAT", "Otros datos"}, Memo{"P_ESTUDIAN", "Participación Estudiantil"},
        Memo{"SEGURIDAD", "Medidas de Seguridad"}, Memo{"RRI", "Reglamento de Régimen Interior"},
        Memo{"APAS", "Asociaciones de Padres"}, Memo{"OBR_NECESI", "Necesidades de Obras"},
        Memo{"OBR_VARIAC", "Variación en las Condiciones"}})
    Centro->field(QString::fromLatin1(m.campo))->setDisplayLabel(QString::fromUtf8(m.titulo));

  CEscolar->field(QStringLiteral("TIPO"))->setRequired(true);
  CEscolar->field(QStringLiteral("NOMBRE"))->setRequired(true);
  CEscolar->beforePost = [this](TableDataset&) { AntesDeGuardarConsejo(); };

  Dptos->field(QStringLiteral("CODIGO"))->setRequired(true);
  Dptos->field(QStringLiteral("DPTO"))->setRequired(true);
  // The unique tag on DPTO keeps one entry per name but lets a second row through unseen in that
  // order, so the name is checked here against the other saved rows.
  Dptos->beforePost = [](TableDataset& ds) {
    if (ds.valueStoredInOtherRow(QStringLiteral("DPTO"),
                                 ds.field(QStringLiteral("DPTO"))->asString(),
                                 tav::data::CurrentRow::Skipped))
      throw tav::data::ValidationError(
          QStringLiteral("YA EXISTE OTRO DEPARTAMENTO CON IGUAL NOMBRE"));
  };
  Dptos->field(QStringLiteral("CODIGO"))->onValidate = [](tav::data::Field& f) {
    CompruebaCodigoNuevo(f.dataset(), QStringLiteral("CODIGO"), f.asString(),
                         QStringLiteral("YA EXISTE OTRO DEPARTAMENTO CON IGUAL CÓDIGO"));
  };

  NoDocent->field(QStringLiteral("CLAVE"))->setRequired(true);
  NoDocent->field(QStringLiteral("NOMBRE"))->setRequired(true);
  NoDocent->field(QStringLiteral("CLAVE"))->onValidate = [](tav::data::Field& f) {
    CompruebaCodigoNuevo(f.dataset(), QStringLiteral("CLAVE"), f.asString(),
                         QStringLiteral("YA EXISTE OTRA PERSONA CON IGUAL CLAVE"));
  };

  Paginas = new QTabWidget(this);
  Paginas->setObjectName(QStringLiteral("Paginas"));
  Paginas->addTab(CrearGenerales(), QStringLiteral("Datos Generales"));
  Paginas->addTab(CrearEquipo(), QStringLiteral("Equipo Directivo"));
  Paginas->addTab(CrearConsejo(), QStringLiteral("Consejo Escolar"));
  Paginas->addTab(CrearDepartamentos(), QStringLiteral("Departamentos"));
  Paginas->addTab(CrearNoDocente(), QStringLiteral("P. No Docente"));
  Paginas->addTab(CrearBiblioteca(), QStringLiteral("Biblioteca"));
  Paginas->addTab(CrearOtros(), QStringLiteral("Otros Datos"));

  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  BotonAyuda = new QPushButton(QStringLiteral("Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  tav::ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                          &TDatosCentro2Form::GuardarClick);
  tav::ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                          &TDatosCentro2Form::ImprimirClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonGuardar);
  botones->addWidget(BotonImprimir);
  botones->addWidget(BotonCerrar);
  botones->addWidget(BotonAyuda);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Paginas, 1);
  layout->addLayout(botones);
  resize(820, 600);

  tav::ui::onActivate(this, [this] { Paginas->setCurrentIndex(PaginaGenerales); });
  connect(FotosPnd, &TableDataset::scrolled, this, [this] { AjustarFoto(); });
  connect(FotosPnd, &TableDataset::dataChanged, this, [this] { AjustarFoto(); });
  AjustarFoto();
}

TDatosCentro2Form::~TDatosCentro2Form() = default;

void TDatosCentro2Form::PrepararParaAsistente(int pagina) {
  BotonCerrar->hide();
  Paginas->setCurrentIndex(pagina);
}

// ---- pages ----

QWidget* TDatosCentro2Form::CrearGenerales() {
  auto* pagina = new QWidget;
  auto edit = [this, pagina](const char* campo, int ancho = 0) {
    auto* e = new tav::ui::DbEdit(pagina);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(campo));
    e->setField(Centro, QString::fromLatin1(campo));
    if (ancho > 0) e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * ancho);
    return e;
  };
  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Nombre del centro"), edit("NOMBRE"));
  campos->addRow(QStringLiteral("Dirección"), edit("DIRECCION"));
  auto* fila = new QHBoxLayout;
  fila->addWidget(edit("DP", 8));
  fila->addWidget(new QLabel(QStringLiteral("Localidad")));
  fila->addWidget(edit("CIUDAD"));
  campos->addRow(QStringLiteral("C.Postal"), fila);
  campos->addRow(QStringLiteral("Provincia"), edit("PROVINCIA"));
  fila = new QHBoxLayout;
  fila->addWidget(edit("TELEFONO", 12));
  fila->addWidget(new QLabel(QStringLiteral("Fax")));
  fila->addWidget(edit("FAX", 12));
  campos->addRow(QStringLiteral("Teléfono"), fila);
  fila = new QHBoxLayout;
  fila->addWidget(edit("NIF", 12));
  fila->addWidget(new QLabel(QStringLiteral("Código")));
  fila->addWidget(edit("CODIGO", 8));
  campos->addRow(QStringLiteral("NIF"), fila);
  fila = new QHBoxLayout;
  fila->addWidget(edit("PUESTOS", 6));
  fila->addWidget(new QLabel(QStringLiteral("Curso Académico")));
  fila->addWidget(edit("CURSOACAD", 9));
  campos->addRow(QStringLiteral("Plazas escolares"), fila);

  auto* marcas = new QGridLayout;
  int n = 0;
  for (const auto& [campo, texto] :
       {std::pair{"RESIDENCIA", "Residencia Escolar"}, std::pair{"VIVIENDA", "Vivienda Conserje"},
        std::pair{"CONTRATA", "Contrata Limpieza"}, std::pair{"PUBLICO", "Centro Público"}}) {
    auto* c = new tav::ui::DbCheckBox(QString::fromUtf8(texto), pagina);
    c->setObjectName(QStringLiteral("Check") + QString::fromLatin1(campo));
    c->setField(Centro, QString::fromLatin1(campo));
    marcas->addWidget(c, n / 2, n % 2);
    ++n;
  }
  campos->addRow(QString(), marcas);

  auto* logo = new QGroupBox(QStringLiteral("Logotipo"), pagina);
  Logotipo = new tav::ui::DbImage(logo);
  Logotipo->setObjectName(QStringLiteral("Logotipo"));
  Logotipo->setField(Centro, QStringLiteral("ANAGRAMA"));
  Logotipo->setFixedSize(160, 160);
  Logotipo->setFrameShape(QFrame::StyledPanel);
  BotonIncorporarLogotipo = botonRapido(logo, QStyle::SP_DialogOpenButton,
                                        QStringLiteral("Incorporar Logotipo en la Ficha"),
                                        QStringLiteral("BotonIncorporarLogotipo"));
  BotonEliminarLogotipo =
      botonRapido(logo, QStyle::SP_TrashIcon, QStringLiteral("Eliminar Logotipo de la Ficha"),
                  QStringLiteral("BotonEliminarLogotipo"));
  tav::ui::connectGuarded(BotonIncorporarLogotipo, &QToolButton::clicked, this,
                          &TDatosCentro2Form::IncorporarLogotipoClick);
  tav::ui::connectGuarded(BotonEliminarLogotipo, &QToolButton::clicked, this,
                          &TDatosCentro2Form::EliminarLogotipoClick);
  auto* logoBotones = new QHBoxLayout;
  logoBotones->addWidget(BotonIncorporarLogotipo);
  logoBotones->addWidget(BotonEliminarLogotipo);
  logoBotones->addStretch();
  auto* logoLayout = new QVBoxLayout(logo);
  logoLayout->addWidget(Logotipo);
  logoLayout->addLayout(logoBotones);

  BotonCentrosFiliales = new QPushButton(QStringLiteral("Centros Filiales"), pagina);
  BotonCentrosFiliales->setObjectName(QStringLiteral("BotonCentrosFiliales"));
  BotonCentrosFiliales->setToolTip(QStringLiteral("Crear, editar y borrar Centros "));
  BotonConfiguracionWeb = new QPushButton(QStringLiteral("Configuración Web / eMail"), pagina);
  BotonConfiguracionWeb->setObjectName(QStringLiteral("BotonConfiguracionWeb"));
  tav::ui::connectGuarded(BotonCentrosFiliales, &QPushButton::clicked, this,
                          &TDatosCentro2Form::CentrosFilialesClick);
  tav::ui::connectGuarded(BotonConfiguracionWeb, &QPushButton::clicked, this,
                          &TDatosCentro2Form::ConfiguracionWebClick);

  auto* derecha = new QVBoxLayout;
  derecha->addWidget(logo);
  derecha->addWidget(BotonCentrosFiliales);
  derecha->addWidget(BotonConfiguracionWeb);
  derecha->addStretch();
  auto* layout = new QHBoxLayout(pagina);
  layout->addLayout(campos, 1);
  layout->addLayout(derecha);
  return pagina;
}

QWidget* TDatosCentro2Form::CrearEquipo() {
  auto* pagina = new QWidget;
  auto* campos = new QFormLayout(pagina);
  auto selector = [this, pagina](const char* campo) {
    auto* c = new tav::ui::DbLookupCombo(pagina);
    c->setObjectName(QStringLiteral("Combo") + QString::fromLatin1(campo));
    c->setField(Centro, QString::fromLatin1(campo));
    c->setLookup(Profesor, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    c->setAllowClear(true);
    return c;
  };
  campos->addRow(QStringLiteral("Director/a"), selector("DIRECTOR"));
  campos->addRow(QStringLiteral("Jefe/a de Estudios"), selector("JESTUDIOS"));
  campos->addRow(QStringLiteral("Secretario/a"), selector("SECRETARIO"));
  campos->addRow(QStringLiteral("J. Estudios Adjunto 1er. ciclo ESO"), selector("JEA_1C_ESO"));
  campos->addRow(QStringLiteral("J. Estudios Adjunto 2º ciclo ESO"), selector("JEA_2C_ESO"));
  campos->addRow(QStringLiteral("J. Estudios Adjunto Bachillerato"), selector("JEA_BACH"));
  campos->addRow(QStringLiteral("J. Estudios Adjunto C.Formativos y F.P."), selector("JEA_CF"));
  campos->addRow(QStringLiteral("J. Estudios Adjunto Nocturno"), selector("JEA_NOCTUR"));
  campos->addRow(QStringLiteral("J. Estudios Adjunto Tarde"), selector("JEA_TARDE"));
  auto* administra = new tav::ui::DbCheckBox(QStringLiteral(" Administrador"), pagina);
  administra->setObjectName(QStringLiteral("CheckADMINISTRA"));
  administra->setField(Centro, QStringLiteral("ADMINISTRA"));
  campos->addRow(administra, selector("NOM_ADMIN"));
  return pagina;
}

QWidget* TDatosCentro2Form::CrearConsejo() {
  auto* pagina = new QWidget;
  using Editor = tav::ui::GridColumn::Editor;
  tav::ui::ChoiceList tipos;
  for (const QString& t : kTiposConsejoEscolar) tipos << qMakePair(t, t);
  tipos << qMakePair(QString(), QString());  // the list ends with an empty entry
  RejillaConsejo = new tav::ui::DbGrid(pagina);
  RejillaConsejo->setObjectName(QStringLiteral("RejillaConsejo"));
  RejillaConsejo->setDataset(CEscolar);
  const QString comisiones = QStringLiteral("Comisiones CE");
  RejillaConsejo->setColumns({
      {.field = QStringLiteral("TIPO"),
       .title = QStringLiteral("Cargo"),
       .width = 18,
       .editor = Editor::PickList,
       .pickList = tipos},
      {.field = QStringLiteral("NOMBRE"),
       .title = QStringLiteral("Nombre"),
       .width = 32,
       .upperCase = true},
      {.field = QStringLiteral("SEXO"),
       .title = QStringLiteral("Sexo"),
       .width = 7,
       .editor = Editor::PickList,
       .pickList = {{QStringLiteral("Hombre"), QStringLiteral("H")},
                    {QStringLiteral("Mujer"), QStringLiteral("M")}}},
      {.field = QStringLiteral("C_ECONOMIC"),
       .title = QStringLiteral("Econ."),
       .width = 5,
       .group = comisiones},
      {.field = QStringLiteral("C_DISCIPLI"),
       .title = QStringLiteral("Conv."),
       .width = 5,
       .group = comisiones},
      {.field = QStringLiteral("C_ACTIVID"),
       .title = QStringLiteral("Activ."),
       .width = 5,
       .group = comisiones},
      {.field = QStringLiteral("NOMBRAMIEN"),
       .title = QStringLiteral("Nombra-~miento."),
       .width = 10,
       .editor = Editor::Date},
      {.field = QStringLiteral("CESE"),
       .title = QStringLiteral("Cese"),
       .width = 10,
       .editor = Editor::Date},
  });

  // The name may be picked from the teachers' names or typed.
  auto* nombre = new tav::ui::DbEdit(pagina);
  nombre->setObjectName(QStringLiteral("EditNombreConsejo"));
  nombre->setField(CEscolar, QStringLiteral("NOMBRE"));
  nombre->setUpperCase(true);
  QStringList profesores;
  const tav::data::Field* nombreProfesor = Profesor->field(QStringLiteral("NOMBRE"));
  Profesor->forEachRow([&] {
    profesores << tav::core::trimRight(nombreProfesor->asString());
    return true;
  });
  auto* completar = new QCompleter(profesores, nombre);
  completar->setCaseSensitivity(Qt::CaseInsensitive);
  nombre->setCompleter(completar);

  auto edit = [this, pagina](const char* campo) {
    auto* e = new tav::ui::DbEdit(pagina);
    e->setObjectName(QStringLiteral("EditConsejo") + QString::fromLatin1(campo));
    e->setField(CEscolar, QString::fromLatin1(campo));
    return e;
  };
  auto* direccion = new QGridLayout;
  direccion->addWidget(new QLabel(QStringLiteral("Nombre")), 0, 0);
  direccion->addWidget(nombre, 0, 1, 1, 3);
  direccion->addWidget(new QLabel(QStringLiteral("Dirección")), 1, 0);
  direccion->addWidget(edit("DIRECCION"), 1, 1, 1, 3);
  direccion->addWidget(new QLabel(QStringLiteral("Localidad")), 2, 0);
  direccion->addWidget(edit("LOCALIDAD"), 2, 1);
  direccion->addWidget(new QLabel(QStringLiteral("C.P.")), 2, 2);
  direccion->addWidget(edit("CP"), 2, 3);
  direccion->addWidget(new QLabel(QStringLiteral("Provincia")), 3, 0);
  direccion->addWidget(edit("PROVINCIA"), 3, 1);
  direccion->addWidget(new QLabel(QStringLiteral("Teléfono")), 3, 2);
  direccion->addWidget(edit("TELEFONO"), 3, 3);

  NavegadorConsejo = new tav::ui::DbNavigator(pagina);
  NavegadorConsejo->setObjectName(QStringLiteral("NavegadorConsejo"));
  NavegadorConsejo->setButtons(tav::ui::NavButton::First | tav::ui::NavButton::Prior |
                               tav::ui::NavButton::Next | tav::ui::NavButton::Last |
                               tav::ui::NavButton::Insert | tav::ui::NavButton::Delete |
                               tav::ui::NavButton::Post | tav::ui::NavButton::Cancel);
  NavegadorConsejo->setDataset(CEscolar);

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(RejillaConsejo, 1);
  layout->addLayout(direccion);
  layout->addWidget(NavegadorConsejo);
  return pagina;
}

QWidget* TDatosCentro2Form::CrearDepartamentos() {
  auto* pagina = new QWidget;
  tav::ui::ChoiceList dias;
  for (const char* d : {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes"})
    dias << qMakePair(QString::fromUtf8(d), QString::fromUtf8(d));
  RejillaDptos = new tav::ui::DbGrid(pagina);
  RejillaDptos->setObjectName(QStringLiteral("RejillaDptos"));
  RejillaDptos->setDataset(Dptos);
  RejillaDptos->setColumns({
      {.field = QStringLiteral("CODIGO"), .title = QStringLiteral("Código"), .width = 6},
      {.field = QStringLiteral("DPTO"),
       .title = QStringLiteral("Departamento"),
       .width = 40,
       .upperCase = true},
      {.field = QStringLiteral("DIA"),
       .title = QStringLiteral("Día reunión"),
       .width = 10,
       .editor = tav::ui::GridColumn::Editor::PickList,
       .pickList = dias},
      {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .width = 6},
  });
  NavegadorDptos = new tav::ui::DbNavigator(pagina);
  NavegadorDptos->setObjectName(QStringLiteral("NavegadorDptos"));
  NavegadorDptos->setButtons(tav::ui::NavButton::First | tav::ui::NavButton::Prior |
                             tav::ui::NavButton::Next | tav::ui::NavButton::Last |
                             tav::ui::NavButton::Insert | tav::ui::NavButton::Delete |
                             tav::ui::NavButton::Post | tav::ui::NavButton::Cancel);
  NavegadorDptos->setDataset(Dptos);
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(NavegadorDptos);
  layout->addWidget(RejillaDptos, 1);
  return pagina;
}

QWidget* TDatosCentro2Form::CrearNoDocente() {
  auto* pagina = new QWidget;
  auto edit = [this, pagina](const char* campo, int ancho = 0) {
    auto* e = new tav::ui::DbEdit(pagina);
    e->setObjectName(QStringLiteral("EditNoDocente") + QString::fromLatin1(campo));
    e->setField(NoDocent, QString::fromLatin1(campo));
    if (ancho > 0) e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * ancho);
    return e;
  };
  auto* g = new QGridLayout;
  auto etiqueta = [&g](const QString& texto, int fila, int columna) {
    g->addWidget(new QLabel(texto), fila, columna);
  };
  etiqueta(QStringLiteral("Clave"), 0, 0);
  g->addWidget(edit("CLAVE", 5), 0, 1);
  etiqueta(QStringLiteral("Apellidos, Nombre"), 0, 2);
  auto* nombre = edit("NOMBRE");
  nombre->setUpperCase(true);
  g->addWidget(nombre, 0, 3, 1, 3);
  etiqueta(QStringLiteral("DNI"), 1, 0);
  g->addWidget(edit("DNI", 12), 1, 1);
  etiqueta(QStringLiteral("NRP"), 1, 2);
  g->addWidget(edit("NRP1"), 1, 3);
  auto* sexo = new tav::ui::DbComboBox(pagina);
  sexo->setObjectName(QStringLiteral("ComboSexoNoDocente"));
  sexo->setField(NoDocent, QStringLiteral("SEXO"));
  sexo->setItems(
      {{QStringLiteral("H"), QStringLiteral("H")}, {QStringLiteral("M"), QStringLiteral("M")}});
  sexo->setAllowClear(true);
  etiqueta(QStringLiteral("Sexo"), 1, 4);
  g->addWidget(sexo, 1, 5);
  auto* nacimiento = new tav::ui::DbDateEdit(pagina);
  nacimiento->setObjectName(QStringLiteral("EditNoDocenteFECHANACIM"));
  nacimiento->setField(NoDocent, QStringLiteral("FECHANACIM"));
  etiqueta(QStringLiteral("F.Nacimiento"), 2, 0);
  g->addWidget(nacimiento, 2, 1);
  etiqueta(QStringLiteral("Natural de..."), 2, 2);
  g->addWidget(edit("NATURALDE"), 2, 3);
  etiqueta(QStringLiteral("Provincia"), 2, 4);
  g->addWidget(edit("PROVNATDE"), 2, 5);
  auto* categoria = edit("CATEGORIA");
  auto* completar =
      new QCompleter(QStringList{QStringLiteral("Administrativo/a"), QStringLiteral("Auxiliar"),
                                 QStringLiteral("Subalterno"), QStringLiteral("Limpiador/a")},
                     categoria);
  completar->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  categoria->setCompleter(completar);
  etiqueta(QStringLiteral("Categoría"), 3, 0);
  g->addWidget(categoria, 3, 1, 1, 3);
  etiqueta(QStringLiteral("Observaciones"), 4, 0);
  g->addWidget(edit("OBSERVAC1"), 4, 1, 1, 5);

  auto* grupo = new tav::ui::DbRadioGroup(QStringLiteral("Grupo"), pagina);
  grupo->setObjectName(QStringLiteral("GrupoTipoNoDocente"));
  grupo->setField(NoDocent, QStringLiteral("TIPO"));
  grupo->setItems({{QStringLiteral("Administración"), QStringLiteral("A")},
                   {QStringLiteral("Subalterno"), QStringLiteral("S")},
                   {QStringLiteral("Otro personal"), QStringLiteral("O")}},
                  3);
  g->addWidget(grupo, 3, 4, 1, 2);
  for (int columna : {1, 3, 5}) g->setColumnStretch(columna, 1);

  auto domicilio = [&](const QString& titulo, const char* dir, const char* loc, const char* prov,
                       const char* dp, const char* tel, const char* movil) {
    auto* caja = new QGroupBox(titulo, pagina);
    auto* d = new QGridLayout(caja);
    d->addWidget(new QLabel(QStringLiteral("Dirección")), 0, 0);
    d->addWidget(edit(dir), 0, 1, 1, 3);
    d->addWidget(new QLabel(QStringLiteral("Localidad")), 1, 0);
    d->addWidget(edit(loc), 1, 1);
    d->addWidget(new QLabel(QStringLiteral("C.Postal")), 1, 2);
    d->addWidget(edit(dp, 6), 1, 3);
    d->addWidget(new QLabel(QStringLiteral("Provincia")), 2, 0);
    d->addWidget(edit(prov), 2, 1);
    d->addWidget(new QLabel(QStringLiteral("Teléfono")), 2, 2);
    d->addWidget(edit(tel, 12), 2, 3);
    if (movil) {
      d->addWidget(new QLabel(QStringLiteral("Tfno. móvil")), 3, 2);
      d->addWidget(edit(movil, 12), 3, 3);
    }
    return caja;
  };
  auto* domicilios = new QHBoxLayout;
  domicilios->addWidget(domicilio(QStringLiteral("domicilio 1"), "DIRECCIO1", "LOCALIDAD1",
                                  "PROVINCIA1", "DPOSTAL1", "TLFNO1", "MOVIL"));
  domicilios->addWidget(domicilio(QStringLiteral("domicilio 2"), "DIRECCIO2", "LOCALIDAD2",
                                  "PROVINCIA2", "DPOSTAL2", "TLFNO2", nullptr));

  PanelFoto = new QFrame(pagina);
  PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
  PanelFoto->setFrameShape(QFrame::Box);
  PanelFoto->setFixedSize(81, 116);
  Foto = new tav::ui::DbImage(PanelFoto);
  Foto->setObjectName(QStringLiteral("Foto"));
  Foto->setField(FotosPnd, QStringLiteral("FOTO"));
  Foto->setGeometry(2, 2, 77, 112);
  BotonIncorporarFoto = botonRapido(pagina, QStyle::SP_DialogOpenButton,
                                    QStringLiteral("Incorporar Foto en la Ficha"),
                                    QStringLiteral("BotonIncorporarFoto"));
  BotonEliminarFoto =
      botonRapido(pagina, QStyle::SP_TrashIcon, QStringLiteral("Eliminar Foto de la Ficha"),
                  QStringLiteral("BotonEliminarFoto"));
  tav::ui::connectGuarded(BotonIncorporarFoto, &QToolButton::clicked, this,
                          &TDatosCentro2Form::IncorporarFotoClick);
  tav::ui::connectGuarded(BotonEliminarFoto, &QToolButton::clicked, this,
                          &TDatosCentro2Form::EliminarFotoClick);
  auto* fotoBotones = new QHBoxLayout;
  fotoBotones->addWidget(BotonIncorporarFoto);
  fotoBotones->addWidget(BotonEliminarFoto);
  auto* fotoColumna = new QVBoxLayout;
  fotoColumna->addWidget(PanelFoto);
  fotoColumna->addLayout(fotoBotones);
  fotoColumna->addStretch();

  NavegadorNoDocente = new tav::ui::DbNavigator(pagina);
  NavegadorNoDocente->setObjectName(QStringLiteral("NavegadorNoDocente"));
  NavegadorNoDocente->setButtons(tav::ui::NavButton::First | tav::ui::NavButton::Prior |
                                 tav::ui::NavButton::Next | tav::ui::NavButton::Last |
                                 tav::ui::NavButton::Insert | tav::ui::NavButton::Delete |
                                 tav::ui::NavButton::Post | tav::ui::NavButton::Cancel);
  NavegadorNoDocente->setDataset(NoDocent);
  BotonBuscarProfesor = new QPushButton(QStringLiteral("Buscar Profesor/a"), pagina);
  BotonBuscarProfesor->setObjectName(QStringLiteral("BotonBuscarProfesor"));
  BotonImprimirFicha = new QPushButton(QStringLiteral("Imprimir"), pagina);
  BotonImprimirFicha->setObjectName(QStringLiteral("BotonImprimirFicha"));
  tav::ui::connectGuarded(BotonBuscarProfesor, &QPushButton::clicked, this,
                          &TDatosCentro2Form::BuscarProfesorClick);
  tav::ui::connectGuarded(BotonImprimirFicha, &QPushButton::clicked, this,
                          &TDatosCentro2Form::ImprimirFichaClick);
  auto* barra = new QHBoxLayout;
  barra->addWidget(NavegadorNoDocente);
  barra->addStretch();
  barra->addWidget(BotonBuscarProfesor);
  barra->addWidget(BotonImprimirFicha);

  auto* datos = new QHBoxLayout;
  datos->addLayout(g, 1);
  datos->addLayout(fotoColumna);
  auto* layout = new QVBoxLayout(pagina);
  layout->addLayout(barra);
  layout->addLayout(datos);
  layout->addLayout(domicilios);
  layout->addStretch();
  return pagina;
}

QWidget* TDatosCentro2Form::CrearBiblioteca() {
  auto* pagina = new QWidget;
  auto edit = [this, pagina](const char* campo, int ancho) {
    auto* e = new tav::ui::DbEdit(pagina);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(campo));
    e->setField(Centro, QString::fromLatin1(campo));
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * ancho);
    return e;
  };
  auto* campos = new QFormLayout(pagina);
  campos->addRow(QStringLiteral("Superficie"), edit("BIB_SUPERF", 8));
  campos->addRow(QStringLiteral("nº puestos de lectura"), edit("BIB_PUESTO", 6));
  campos->addRow(QStringLiteral("nº de libros"), edit("BIB_LIBROS", 8));
  for (const auto& [desde, hasta] :
       {std::pair{"BIB_DESDE", "BIB_HASTA"}, std::pair{"BIB_DESDE2", "BIB_HASTA2"}}) {
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("de")));
    fila->addWidget(edit(desde, 8));
    fila->addWidget(new QLabel(QStringLiteral("a")));
    fila->addWidget(edit(hasta, 8));
    fila->addStretch();
    campos->addRow(QStringLiteral("horario"), fila);
  }
  auto* presta = new tav::ui::DbCheckBox(QStringLiteral("Servicio de préstamo"), pagina);
  presta->setObjectName(QStringLiteral("CheckBIB_PRESTA"));
  presta->setField(Centro, QStringLiteral("BIB_PRESTA"));
  campos->addRow(QString(), presta);
  auto* responsable = new tav::ui::DbLookupCombo(pagina);
  responsable->setObjectName(QStringLiteral("ComboBIB_RESPON"));
  responsable->setField(Centro, QStringLiteral("BIB_RESPON"));
  responsable->setLookup(Profesor, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
  responsable->setAllowClear(true);
  campos->addRow(QStringLiteral("Responsable"), responsable);
  return pagina;
}

QWidget* TDatosCentro2Form::CrearOtros() {
  auto* pagina = new QWidget;
  auto* g = new QGridLayout(pagina);
  struct Memo {
    const char* campo;
    const char* etiqueta;
  };
  const Memo memos[] = {
      {"SEGURIDAD", "Medidas de Seguridad"},
      {"OBR_NECESI", "Condiciones materiales y dotaciones. Necesidades existentes"},
      {"OBR_VARIAC", "Condiciones materiales y dotaciones. Variación en las condiciones"},
      {"APAS", "Asociaciones de Padres"},
      {"RRI", "Reglamento de Régimen Interior"},
      {"P_ESTUDIAN", "Participación Estudiantil"},
      {"OTROS_DAT", "Otros datos de interés"},
  };
  int n = 0;
  for (const Memo& m : memos) {
    auto* caja = new QVBoxLayout;
    auto* memo = new tav::ui::DbMemo(pagina);
    memo->setObjectName(QStringLiteral("Memo") + QString::fromLatin1(m.campo));
    memo->setField(Centro, QString::fromLatin1(m.campo));
    Memos << memo;
    caja->addWidget(new QLabel(QString::fromUtf8(m.etiqueta)));
    caja->addWidget(memo);
    g->addLayout(caja, n / 2, n % 2);
    ++n;
  }
  return pagina;
}

// ---- rules of the rows ----

void TDatosCentro2Form::AntesDeGuardarCentro() {
  tav::data::Field* path = Centro->field(QStringLiteral("PATH_WEB"));
  QString valor = path->asString().trimmed();
  if (!valor.endsWith(u'/')) valor += u'/';
  path->setValue(valor);
}

void TDatosCentro2Form::AntesDeGuardarConsejo() {
  const QString tipo = tav::core::trimRight(CEscolar->field(QStringLiteral("TIPO"))->asString());
  const QString nombre =
      tav::core::trimRight(CEscolar->field(QStringLiteral("NOMBRE"))->asString());
  if (nombre.isEmpty()) return;
  TableDataset* origen = nullptr;
  QStringList desde, hacia;
  if (tipo == QStringLiteral("Repr. P.No Docente")) {
    origen = NoDocent;
    desde = {"DIRECCIO1", "LOCALIDAD1", "PROVINCIA1", "DPOSTAL1", "TLFNO1"};
    hacia = {"DIRECCION", "LOCALIDAD", "PROVINCIA", "CP", "TELEFONO"};
  } else if (tipo == QStringLiteral("Repr. Alumnos")) {
    origen = Alumnos;
    desde = hacia = {"DIRECCION", "SEXO", "LOCALIDAD", "PROVINCIA", "CP", "TELEFONO"};
  } else if (kCargosDeProfesor.contains(tipo)) {
    origen = Profesor;
    desde = {"SEXO", "DIRECCIO1", "LOCALIDAD1", "PROVINCIA1", "DPOSTAL1", "TLFNO1"};
    hacia = {"SEXO", "DIRECCION", "LOCALIDAD", "PROVINCIA", "CP", "TELEFONO"};
  }
  if (!origen ||
      origen->lookup(QStringLiteral("NOMBRE"), nombre, QStringLiteral("NOMBRE")).isNull())
    return;
  for (int i = 0; i < desde.size(); ++i)
    CEscolar->field(hacia[i])->setValue(origen->lookup(QStringLiteral("NOMBRE"), nombre, desde[i]));
}

void TDatosCentro2Form::GuardarSiHayCambios(TableDataset* ds) {
  tav::ui::commitEdits(ds);
  if (ds->isEditing()) ds->post();
}

// ---- buttons ----

void TDatosCentro2Form::GuardarClick() {
  switch (Paginas->currentIndex()) {
    case PaginaGenerales:
    case PaginaBiblioteca:
    case PaginaOtros:
      GuardarSiHayCambios(Centro);
      AnadirACentros();
      break;
    case PaginaEquipo:
      GuardarSiHayCambios(Centro);
      break;
    case PaginaConsejo:
      RejillaConsejo->commitEdit();
      GuardarSiHayCambios(CEscolar);
      break;
    case PaginaDepartamentos:
      RejillaDptos->commitEdit();
      GuardarSiHayCambios(Dptos);
      break;
    case PaginaNoDocente:
      GuardarSiHayCambios(NoDocent);
      break;
    default:
      break;
  }
}

// The list keeps names cut to its field, so the school is looked for by its name cut the same
// way: a long name is found again instead of being added at every save.
void TDatosCentro2Form::AnadirACentros() {
  if (Centro->isEmpty()) return;
  const tav::data::Field* campoNombre = Centros->field(QStringLiteral("NOMBRE"));
  const QString nombre = tav::core::trimRight(
      Centro->field(QStringLiteral("NOMBRE"))->asString().trimmed().left(campoNombre->size()));
  if (nombre.isEmpty()) return;
  const tav::data::Field* campoLetra = Centros->field(QStringLiteral("ID_CENTRO"));
  QString usadas;
  bool esta = false;
  Centros->forEachRow([&] {
    if (tav::core::trimRight(campoNombre->asString()) == nombre) {
      esta = true;
      return false;
    }
    usadas += campoLetra->asString().trimmed();
    return true;
  });
  if (esta) return;
  const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (const QChar letra : letras) {
    if (usadas.contains(letra)) continue;
    Centros->append();
    Centros->field(QStringLiteral("NOMBRE"))->setValue(nombre);
    Centros->field(QStringLiteral("ID_CENTRO"))->setValue(QString(letra));
    Centros->post();
    return;
  }
  throw tav::data::ValidationError(
      QStringLiteral("NO QUEDA NINGUNA LETRA LIBRE PARA AÑADIR EL CENTRO A LA LISTA DE CENTROS"));
}

ResumenConsejo TDatosCentro2Form::LeerConsejo() {
  ResumenConsejo r;
  CEscolar->disableControls();
  auto campo = [this](const char* nombre) { return CEscolar->field(QString::fromLatin1(nombre)); };
  CEscolar->forEachRow([&] {
    const QString tipo = tav::core::trimRight(campo("TIPO")->asString());
    const QString nombre = tav::core::trimRight(campo("NOMBRE")->asString());
    if (tipo == QStringLiteral("Director/a")) {
      r.DirectorDesde = campo("NOMBRAMIEN")->asDate();
      r.DirectorHasta = campo("CESE")->asDate();
    } else if (tipo == QStringLiteral("Repr. Municipal")) {
      r.Ayuntamiento = nombre;
    } else if (tipo == QStringLiteral("Repr. P.No Docente")) {
      r.NoDocente = nombre;
    } else if (tipo == QStringLiteral("Repr. Profesores")) {
      r.Profesores << nombre;
    } else if (tipo == QStringLiteral("Repr. Padres")) {
      r.Padres << nombre;
    } else if (tipo == QStringLiteral("Repr. Alumnos")) {
      r.Alumnos << nombre;
    } else if (tipo == QStringLiteral("Otros cargos")) {
      r.Otros << nombre;
    }
    if (campo("C_ECONOMIC")->asBoolean()) r.Economica << nombre;
    if (campo("C_DISCIPLI")->asBoolean()) r.Disciplina << nombre;
    return true;
  });
  CEscolar->enableControls();
  return r;
}

void TDatosCentro2Form::ImprimirClick() {
  int profesores = 0;
  const tav::data::Field* actual = Profesor->field(QStringLiteral("PROFACTUAL"));
  Profesor->forEachRow([&] {
    if (actual->asBoolean()) ++profesores;
    return true;
  });
  const ResumenConsejo consejo = LeerConsejo();

  QVector<FieldDef> campos = {
      FieldDef::D(QStringLiteral("DTOR_DESDE")), FieldDef::D(QStringLiteral("DTOR_HASTA")),
      FieldDef::N(QStringLiteral("NUM_PROFES"), 6), FieldDef::C(QStringLiteral("CE_AYUNT"), 45),
      FieldDef::C(QStringLiteral("CE_NODOC"), 45)};
  struct Lista {
    const char* prefijo;
    int cuantos;
    const QStringList* nombres;
  };
  const Lista listas[] = {
      {"CE_PROF", 10, &consejo.Profesores},  {"CE_PADR", 5, &consejo.Padres},
      {"CE_ALUM", 5, &consejo.Alumnos},      {"CE_COMECO", 5, &consejo.Economica},
      {"CE_COMDIS", 5, &consejo.Disciplina}, {"CE_OTROS", 5, &consejo.Otros}};
  for (const Lista& l : listas)
    for (int i = 1; i <= l.cuantos; ++i)
      campos << FieldDef::C(QString::fromLatin1(l.prefijo) + QString::number(i), 45);
  const QString ruta = tav::data::createScratchTable(Principal.Bases, tav::data::kTavTerminal,
                                                     QStringLiteral("TempCent"), campos);

  TableDataset temp(&Principal.Bases);
  temp.setDatabaseName(tav::data::kTavTerminal);
  temp.setTableName(QStringLiteral("TempCent"));
  temp.open();
  temp.append();
  if (consejo.DirectorDesde.isValid())
    temp.field(QStringLiteral("DTOR_DESDE"))->setValue(consejo.DirectorDesde);
  if (consejo.DirectorHasta.isValid())
    temp.field(QStringLiteral("DTOR_HASTA"))->setValue(consejo.DirectorHasta);
  temp.field(QStringLiteral("NUM_PROFES"))->setValue(profesores);
  temp.field(QStringLiteral("CE_AYUNT"))->setValue(consejo.Ayuntamiento);
  temp.field(QStringLiteral("CE_NODOC"))->setValue(consejo.NoDocente);
  for (const Lista& l : listas)
    for (int i = 0; i < l.cuantos && i < l.nombres->size(); ++i)
      temp.field(QString::fromLatin1(l.prefijo) + QString::number(i + 1))
          ->setValue(l.nombres->at(i));
  temp.post();
  temp.close();

  if (tav::dbf::Table::exists(ruta))
    Principal.Servicios().LanzarInforme(QStringLiteral("Centro.TLD"));
  else
    tav::ui::showMessage(this, QStringLiteral("Falta alguno de los ficheros"));
}

void TDatosCentro2Form::IncorporarLogotipoClick() {
  const QString fichero =
      Principal.Servicios().ElegirFichero(this, QStringLiteral("Bitmaps (*.bmp)"));
  if (fichero.isEmpty()) return;
  if (!Centro->canModify()) Centro->edit();  // the platform's read-only message
  if (!Logotipo->loadFromFile(fichero)) return;
  GuardarSiHayCambios(Centro);
}

// The picture is taken out by blanking the field: nothing is written to a scratch file.
void TDatosCentro2Form::EliminarLogotipoClick() {
  if (!tav::ui::confirm(this,
                        QStringLiteral("¿Está seguro que desea quitar el Logotipo del Centro?"), {},
                        tav::ui::Button::No))
    return;
  if (!Centro->canModify()) Centro->edit();
  if (!Centro->isEditing()) Centro->edit();
  Centro->field(QStringLiteral("ANAGRAMA"))->clear();
  GuardarSiHayCambios(Centro);
  Logotipo->update();
}

void TDatosCentro2Form::IncorporarFotoClick() {
  const QString fichero =
      Principal.Servicios().ElegirFichero(this, QStringLiteral("Bitmaps (*.bmp)"));
  if (fichero.isEmpty()) return;
  // The photograph hangs on the person's key: a person still being typed is saved first.
  GuardarSiHayCambios(NoDocent);
  if (NoDocent->isEmpty()) return;
  if (!FotosPnd->canModify()) FotosPnd->edit();
  if (FotosPnd->isEmpty())
    FotosPnd->append();  // the link to the person fills CLAVE
  else if (!FotosPnd->isEditing())
    FotosPnd->edit();
  if (!Foto->loadFromFile(fichero)) {
    FotosPnd->cancel();
    return;
  }
  FotosPnd->post();
  AjustarFoto();
}

void TDatosCentro2Form::EliminarFotoClick() {
  if (!tav::ui::confirm(this, QStringLiteral("¿Está seguro que desea quitar la Foto de la Ficha?"), {},
                        tav::ui::Button::No))
    return;
  if (FotosPnd->isEmpty()) return;
  FotosPnd->edit();
  FotosPnd->field(QStringLiteral("FOTO"))->clear();
  FotosPnd->post();
  AjustarFoto();
}

QSize TDatosCentro2Form::TamanoFoto(QSize imagen) { return tav::ui::fitPhoto(imagen); }

void TDatosCentro2Form::AjustarFoto() { tav::ui::fitPhotoBox(PanelFoto, Foto); }

void TDatosCentro2Form::BuscarProfesorClick() {
  auto* dialogo = new tav::ui::LocateDialog(NoDocent, this);
  dialogo->setSearch(QStringLiteral("NOMBRE"), QString());
  tav::ui::execAndDelete(dialogo);
}

void TDatosCentro2Form::ImprimirFichaClick() {
  QWidget* forma = QApplication::activeWindow();
  if (!forma) forma = this;
  if (!forma->isVisible()) {
    tav::ui::showMessage(this, QStringLiteral("No hay nada que imprimir"));
    return;
  }
  const QString pregunta = QStringLiteral("Desea imprimir \"%1\"?").arg(forma->windowTitle());
  if (tav::ui::messageBox(this, pregunta, QString(), tav::ui::Icon::Question,
                          tav::ui::Button::Ok | tav::ui::Button::Cancel) != tav::ui::Button::Ok)
    return;
  Principal.Servicios().ImprimirImagen(forma->grab(), this);
}

void TDatosCentro2Form::CentrosFilialesClick() {
  Principal.AbrirFormulario(QStringLiteral("TCentrosFilialesForm"), this);
  Centros->refresh();
}

void TDatosCentro2Form::ConfiguracionWebClick() {
  // The settings form writes CENTRO through a view of its own: a change typed here is kept
  // first, and this view is read again afterwards.
  GuardarSiHayCambios(Centro);
  // The settings form asks for the supervisor's password first: without it nothing is shown.
  if (Principal.AbrirFormulario(QStringLiteral("TConfiguracionWebForm"), this)) Centro->refresh();
}

}  // namespace tav::setup
