/*
 * Runs the school-data dialog on a set of open tables that its pages, buttons and row rules share.
 * The constructor opens the tables, hangs the rules on them and then builds the pages, whose
 * widgets are bound to those tables. Saving goes by the page shown and ends in
 * GuardarSiHayCambios, where the post sets off the rules of the table. The photographs table
 * follows the staff table by key and may be null, which the photo handlers test. The summary print
 * gathers council and teacher data into a one-row scratch table and then launches a report.
 */
#include "setup/TDatosCentro2Form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/CodigosValidos.h"
#include "common/ContextoPrincipal.h"
#include "common/Ficha.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"
#include "ui/PhotoBox.h"

namespace tav::setup {

using common::CompruebaCodigoNuevo;
using common::ContextoPrincipal;
using common::MostrarAyuda;

using tav::data::TableDataset;
using tav::dbf::FieldDef;

// Each text is both what the list shows and what TIPO stores. AntesDeGuardarConsejo, LeerConsejo
// and kCargosDeProfesor compare them literally, so a text changed here needs the same change
// there, and rows already saved keep the old one.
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

// Teachers' kinds of member whose address comes from the teachers' table.
const QStringList kCargosDeProfesor = {
    QStringLiteral("Repr. Profesores"), QStringLiteral("Secretario/a"),
    QStringLiteral("Director/a"),       QStringLiteral("Jefe/a de Estudios"),
    QStringLiteral("J.E. Adj. Bach."),  QStringLiteral("J.E. Adj. ESO"),
    QStringLiteral("J.E. Adj. FP"),     QStringLiteral("J.E. Adj. Nocturno"),
    QStringLiteral("J.E. Adj. Tarde"),  QStringLiteral("Administrador/a"),
};

}  // namespace

// The order of the steps matters: tables, then rules, then pages, since CrearConsejo reads the
// teachers' names while it builds and CrearNoDocente asks whether FotosPnd is null.
TDatosCentro2Form::TDatosCentro2Form(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DatosCentro2Form"));
  setWindowTitle(QStringLiteral("Datos del Centro"));

  // Opens one table by base, name and index tag. soloLectura is true for PROFESOR and ALUMNOS,
  // which serve this form for names and lookups alone.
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
  // The school's data works without the photographs while their folder is in the way.
  FotosPnd = common::TablasFicha(Principal, this).abreFotos("FOTOSPND", "CLAVE", false);
  // The link keeps FotosPnd on the CLAVE of the current person, so moving through NoDocent changes
  // the photograph too and IncorporarFotoClick can append without setting the key.
  common::TablasFicha::enlaza(NoDocent, QStringLiteral("CLAVE"), {FotosPnd});
  Profesor = abre(tav::data::kTavDatos, QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"), true);
  Alumnos = abre(tav::data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("NOMBRE"), true);
  Centros =
      abre(tav::data::kTavServidor, QStringLiteral("CENTROS"), QStringLiteral("ID_CENTRO"), false);

  // The school year is filled in before the rules of the row apply, so that a school without a
  // name yet still gets it.
  if (Centro->field(QStringLiteral("CURSOACAD"))->isNull()) {
    Centro->edit();
    // With Principal.Ano at 2023 the text stored is "2023-2024".
    Centro->field(QStringLiteral("CURSOACAD"))
        ->setValue(QStringLiteral("%1-%2").arg(Principal.Ano).arg(Principal.Ano + 1));
    Centro->post();
  }
  Centro->field(QStringLiteral("NOMBRE"))->setRequired(true);
  // Set after the post above, so filling in the school year leaves PATH_WEB alone. From here on a
  // post of this dataset passes through the rule, whichever button starts it.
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
    // The row being saved is skipped; otherwise a department edited only in its day or hour would
    // meet its own stored name and be refused. The exception stops the post.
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
  // CLAVE also ties a person to the photograph, so two people with one key would share a picture.
  NoDocent->field(QStringLiteral("CLAVE"))->onValidate = [](tav::data::Field& f) {
    CompruebaCodigoNuevo(f.dataset(), QStringLiteral("CLAVE"), f.asString(),
                         QStringLiteral("YA EXISTE OTRA PERSONA CON IGUAL CLAVE"));
  };

  Paginas = new QTabWidget(this);
  Paginas->setObjectName(QStringLiteral("Paginas"));
  // The tabs must be added in the order of the Pagina values, because GuardarClick and
  // PrepararParaAsistente use those values as tab positions.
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
  // AnadirACentros and the row rules refuse by throwing, and Qt does not support exceptions
  // leaving a slot, so these handlers are connected through the guard. The close button only calls
  // accept and posts nothing.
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
  // PanelFoto and Foto exist only once CrearNoDocente has run, so the watch comes after the pages.
  // The direct call that follows fits the picture of the person shown at the start.
  common::VigilarFoto(this, FotosPnd, [this] { AjustarFoto(); });
  AjustarFoto();
}

TDatosCentro2Form::~TDatosCentro2Form() = default;

// pagina is one of the Pagina values. "&Guardar" stays visible and goes on saving by whichever
// page is shown.
void TDatosCentro2Form::PrepararParaAsistente(int pagina) {
  BotonCerrar->hide();
  Paginas->setCurrentIndex(pagina);
}

// ---- rules of the rows ----

void TDatosCentro2Form::AntesDeGuardarCentro() {
  // A path typed as " docs/web " is stored as "docs/web/"; one that already ends in a slash gains
  // none, and an empty one becomes "/".
  tav::data::Field* path = Centro->field(QStringLiteral("PATH_WEB"));
  QString valor = path->asString().trimmed();
  if (!valor.endsWith(u'/')) valor += u'/';
  path->setValue(valor);
}

// Fills the member's address at each post from the table that the kind of member points to. A
// person found there overwrites what was typed in those fields; kinds such as "Repr. Padres" or
// "Otros cargos" have no source table and keep the typed values.
void TDatosCentro2Form::AntesDeGuardarConsejo() {
  const QString tipo = tav::core::trimRight(CEscolar->field(QStringLiteral("TIPO"))->asString());
  const QString nombre =
      tav::core::trimRight(CEscolar->field(QStringLiteral("NOMBRE"))->asString());
  if (nombre.isEmpty()) return;
  TableDataset* origen = nullptr;
  QStringList desde, hacia;
  if (tipo == QStringLiteral("Repr. P.No Docente")) {
    origen = NoDocent;
    // desde and hacia are parallel lists: the value of desde[i] goes to hacia[i], so both must
    // keep the same length and order. Here TLFNO1 lands in TELEFONO, the fifth of each. SEXO is
    // not copied from this table.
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
  // Asking for NOMBRE by NOMBRE tests whether the person exists. A null answer leaves the row as
  // typed instead of blanking its address.
  if (!origen ||
      origen->lookup(QStringLiteral("NOMBRE"), nombre, QStringLiteral("NOMBRE")).isNull())
    return;
  for (int i = 0; i < desde.size(); ++i)
    CEscolar->field(hacia[i])->setValue(origen->lookup(QStringLiteral("NOMBRE"), nombre, desde[i]));
}

void TDatosCentro2Form::GuardarSiHayCambios(TableDataset* ds) {
  // commitEdits comes first so that isEditing is asked with the editors' text already handed over.
  // A row that is not in edit is not posted, and its rules do not run.
  tav::ui::commitEdits(ds);
  if (ds->isEditing()) ds->post();
}

// ---- buttons ----

void TDatosCentro2Form::GuardarClick() {
  // The general, library and other-data pages also bring the centres list up to date, after the
  // post, because AnadirACentros reads the name from Centro. The team page saves the same row
  // without that step.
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
      // A cell still open in the grid is committed first, so that its text is part of the row
      // posted next.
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
  // The second trim removes a blank left at the cut: with a field of 10, "IES SANTA MARIA" is cut
  // to "IES SANTA " and becomes "IES SANTA", which matches the trimmed name read from the list.
  const QString nombre = tav::core::trimRight(
      Centro->field(QStringLiteral("NOMBRE"))->asString().trimmed().left(campoNombre->size()));
  if (nombre.isEmpty()) return;
  const tav::data::Field* campoLetra = Centros->field(QStringLiteral("ID_CENTRO"));
  QString usadas;
  bool esta = false;
  // One scan looks for the name and gathers the letters in use. Returning false stops it at a
  // match and leaves usadas incomplete, but then the method returns before reading it.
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
  // With "A" and "C" taken, usadas is "AC" and the new school gets "B". The loop ends without
  // returning only when all 26 letters are in use.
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
  // The bound widgets are held still, so the grid and boxes do not follow the scan row by row.
  CEscolar->disableControls();
  auto campo = [this](const char* nombre) { return CEscolar->field(QString::fromLatin1(nombre)); };
  CEscolar->forEachRow([&] {
    const QString tipo = tav::core::trimRight(campo("TIPO")->asString());
    const QString nombre = tav::core::trimRight(campo("NOMBRE")->asString());
    // A later row of the same kind overwrites the single values, while the lists grow. Kinds
    // without a branch, such as "Secretario/a", count only through the committee marks below.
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
    // These tests stand outside the chain of kinds, so one member can appear in a representatives'
    // list and in both committees.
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
  // Each entry gives a prefix, its number of columns and the names for them: CE_PROF with 10 makes
  // CE_PROF1 to CE_PROF10. CE_COMECO and CE_COMDIS have nine characters, so a single digit brings
  // them to the ten a dBase field name may have. The pointers refer to consejo, which must outlive
  // the array.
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
  // Names beyond the columns of a list are left out: of seven parents, the first five in table
  // order are kept. The index starts at 0 and the columns at 1.
  for (const Lista& l : listas)
    for (int i = 0; i < l.cuantos && i < l.nombres->size(); ++i)
      temp.field(QString::fromLatin1(l.prefijo) + QString::number(i + 1))
          ->setValue(l.nombres->at(i));
  temp.post();
  // Closed before the report is launched, so the report does not meet a table still held open
  // here.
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
  // The post takes the whole row, so other changes typed in CENTRO are saved along with the logo.
  GuardarSiHayCambios(Centro);
}

// The picture is taken out by blanking the field: nothing is written to a scratch file.
void TDatosCentro2Form::EliminarLogotipoClick() {
  if (!tav::ui::confirm(this,
                        QStringLiteral("¿Está seguro que desea quitar el Logotipo del Centro?"), {},
                        tav::ui::Button::No))
    return;
  // When the table cannot be modified, edit is called for the message it raises. Otherwise the row
  // enters edit only if it is not there yet, so changes being typed stay and are posted with the
  // blanked logo.
  if (!Centro->canModify()) Centro->edit();
  if (!Centro->isEditing()) Centro->edit();
  Centro->field(QStringLiteral("ANAGRAMA"))->clear();
  GuardarSiHayCambios(Centro);
  Logotipo->update();
}

void TDatosCentro2Form::IncorporarFotoClick() {
  // FotosPnd is set only in the constructor. If the folder has become usable since then,
  // CarpetaFotos does not throw and the handler just returns; the form has to be opened again to
  // use the photographs.
  if (!FotosPnd) {
    (void)Principal.CarpetaFotos();  // throws why, when they still cannot be used
    return;
  }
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
  // The row is already in insert or edit here, so a failed load cancels it and no row without a
  // picture is left for the person.
  if (!Foto->loadFromFile(fichero)) {
    FotosPnd->cancel();
    return;
  }
  FotosPnd->post();
  AjustarFoto();
}

void TDatosCentro2Form::EliminarFotoClick() {
  if (!tav::ui::confirm(this, QStringLiteral("¿Está seguro que desea quitar la Foto de la Ficha?"),
                        {}, tav::ui::Button::No))
    return;
  // The row stays with FOTO blank, so a later IncorporarFotoClick edits it instead of appending a
  // second one.
  if (!FotosPnd || FotosPnd->isEmpty()) return;
  FotosPnd->edit();
  FotosPnd->field(QStringLiteral("FOTO"))->clear();
  FotosPnd->post();
  AjustarFoto();
}

QSize TDatosCentro2Form::TamanoFoto(QSize imagen) { return tav::ui::fitPhoto(imagen); }

void TDatosCentro2Form::AjustarFoto() { tav::ui::fitPhotoBox(PanelFoto, Foto); }

void TDatosCentro2Form::BuscarProfesorClick() {
  // The search runs over NoDocent, the non-teaching staff, not over the teachers' table.
  // execAndDelete disposes of the dialog, so it must not be used afterwards.
  auto* dialogo = new tav::ui::LocateDialog(NoDocent, this);
  dialogo->setSearch(QStringLiteral("NOMBRE"), QString());
  tav::ui::execAndDelete(dialogo);
}

void TDatosCentro2Form::ImprimirFichaClick() {
  // The window is taken before the question is asked, because the message box would itself become
  // the active one. activeWindow gives null when the application has no focus, and then this form
  // stands in.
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
  // TCentrosFilialesForm may have changed names or letters; reading again lets the next
  // AnadirACentros compare with the current list.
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
