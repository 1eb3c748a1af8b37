// The form's pages: the widgets of each one and the tables they show.
#include <QCompleter>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/CodigosValidos.h"
#include "common/Ficha.h"
#include "core/Text.h"
#include "setup/TDatosCentro2Form.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::setup {

namespace {

// The picture buttons stand raised beside their frames, unlike the flat speed bars; they are off in
// a form opened read-only.
QToolButton* botonRapido(QWidget* owner, QStyle::StandardPixmap icono, const QString& hint,
                         const QString& nombre) {
  // speedButton sets the flat look, so the auto-raise flag is turned off after the button is made.
  auto* b = tav::ui::speedButton(owner, icono, hint, nombre);
  b->setAutoRaise(false);
  tav::ui::setWritesData(b);  // they change the picture at once
  return b;
}

}  // namespace

// Nearly everything on this page is bound to the single row of Centro, so the boxes, check marks
// and logo are saved by one post from "&Guardar". The two buttons at the right lead to other
// forms.
QWidget* TDatosCentro2Form::CrearGenerales() {
  auto* pagina = new QWidget;
  // Makes a box bound to a field of Centro and named after it, such as "EditNOMBRE". ancho is a
  // limit in widths of the letter W: with a W of 10 pixels, 8 gives at most 80. Zero sets no limit
  // and the box takes the room the layout gives.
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
  // fila is used again for each line with several boxes. addRow hands the layout over to the form
  // layout, so pointing fila at a new one loses nothing.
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
  // Each pair is a field and its caption. The captions hold accents and are read as UTF-8, while
  // the field names are plain ASCII.
  for (const auto& [campo, texto] :
       {std::pair{"RESIDENCIA", "Residencia Escolar"}, std::pair{"VIVIENDA", "Vivienda Conserje"},
        std::pair{"CONTRATA", "Contrata Limpieza"}, std::pair{"PUBLICO", "Centro Público"}}) {
    auto* c = new tav::ui::DbCheckBox(QString::fromUtf8(texto), pagina);
    c->setObjectName(QStringLiteral("Check") + QString::fromLatin1(campo));
    c->setField(Centro, QString::fromLatin1(campo));
    // Two marks to a row: the third, with n = 2, goes to row 1, column 0.
    marcas->addWidget(c, n / 2, n % 2);
    ++n;
  }
  campos->addRow(QString(), marcas);

  auto* logo = new QGroupBox(QStringLiteral("Logotipo"), pagina);
  Logotipo = new tav::ui::DbImage(logo);
  Logotipo->setObjectName(QStringLiteral("Logotipo"));
  // The logo is a field of the same row as the boxes, so IncorporarLogotipoClick and
  // EliminarLogotipoClick save it through Centro and need no table of their own.
  Logotipo->setField(Centro, QStringLiteral("ANAGRAMA"));
  // A fixed square keeps the page's layout the same whatever the size of the picture loaded.
  Logotipo->setFixedSize(160, 160);
  Logotipo->setFrameShape(QFrame::StyledPanel);
  BotonIncorporarLogotipo = botonRapido(logo, QStyle::SP_DialogOpenButton,
                                        QStringLiteral("Incorporar Logotipo en la Ficha"),
                                        QStringLiteral("BotonIncorporarLogotipo"));
  BotonEliminarLogotipo =
      botonRapido(logo, QStyle::SP_TrashIcon, QStringLiteral("Eliminar Logotipo de la Ficha"),
                  QStringLiteral("BotonEliminarLogotipo"));
  // The handlers may throw, for instance when the table is read-only, so they go through the guard
  // like the buttons of the form.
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
  // The stretch of 1 gives spare width to the boxes; the column with the logo and buttons keeps
  // its own.
  auto* layout = new QHBoxLayout(pagina);
  layout->addLayout(campos, 1);
  layout->addLayout(derecha);
  return pagina;
}

// Lets each management post be chosen from the teachers' names. The choices are written to the row
// of Centro, the same one the general page edits, so changes made on both pages before saving go
// out in one post.
QWidget* TDatosCentro2Form::CrearEquipo() {
  auto* pagina = new QWidget;
  auto* campos = new QFormLayout(pagina);
  // NOMBRE is given both as the key and as the text shown, so Centro stores the teacher's name and
  // not a code. A name corrected later in PROFESOR does not change the one already stored here.
  auto selector = [this, pagina](const char* campo) {
    auto* c = new tav::ui::DbLookupCombo(pagina);
    c->setObjectName(QStringLiteral("Combo") + QString::fromLatin1(campo));
    c->setField(Centro, QString::fromLatin1(campo));
    c->setLookup(Profesor, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    // A post may be vacant, so the choice can be emptied again.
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
  // The check mark takes the place of the row's label. It is bound to ADMINISTRA and the combo
  // beside it to NOM_ADMIN, two separate fields: clearing one does not clear the other here.
  campos->addRow(administra, selector("NOM_ADMIN"));
  return pagina;
}

// The grid, the boxes below it and the navigator share CEscolar, so they show the same current row
// and a change made in one belongs to the row the others show.
QWidget* TDatosCentro2Form::CrearConsejo() {
  auto* pagina = new QWidget;
  using Editor = tav::ui::GridColumn::Editor;
  tav::ui::ChoiceList tipos;
  // Label and value are the same text, because TIPO stores the words and the row rule and summary
  // compare them.
  for (const QString& t : kTiposConsejoEscolar) tipos << qMakePair(t, t);
  // The constructor marks TIPO as required, so the empty entry can undo a choice but does not make
  // a complete row.
  tipos << qMakePair(QString(), QString());  // the list ends with an empty entry
  RejillaConsejo = new tav::ui::DbGrid(pagina);
  RejillaConsejo->setObjectName(QStringLiteral("RejillaConsejo"));
  RejillaConsejo->setDataset(CEscolar);
  const QString comisiones = QStringLiteral("Comisiones CE");
  // A pick list shows the first text of a pair and stores the second: "Hombre" is kept as "H". The
  // three columns with the same group stand under one heading, "Comisiones CE". Of these,
  // LeerConsejo reads C_ECONOMIC and C_DISCIPLI for the summary; C_ACTIVID is not used there.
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
  // Same setting as the grid's NOMBRE column, so a name has the same form whether typed in the box
  // or in a cell. AntesDeGuardarConsejo looks the person up by this text.
  nombre->setUpperCase(true);
  // The names are read once, while the page is built. A teacher added afterwards can still be
  // typed but is not suggested until the form is opened again.
  QStringList profesores;
  const tav::data::Field* nombreProfesor = Profesor->field(QStringLiteral("NOMBRE"));
  Profesor->forEachRow([&] {
    // Blanks at the end are cut so that a picked suggestion does not carry them into the council's
    // row.
    profesores << tav::core::trimRight(nombreProfesor->asString());
    // Returning true carries the scan on to the next row; false would end it.
    return true;
  });
  auto* completar = new QCompleter(profesores, nombre);
  // Typing "gar" suggests names beginning with "GAR" as well. The completer only suggests, so a
  // student or parent who is not in the list can be entered.
  completar->setCaseSensitivity(Qt::CaseInsensitive);
  nombre->setCompleter(completar);

  // The prefix "EditConsejo" keeps object names apart from those of the general page, which has
  // boxes for DIRECCION, PROVINCIA and TELEFONO too: "EditConsejoTELEFONO" here, "EditTELEFONO"
  // there.
  auto edit = [this, pagina](const char* campo) {
    auto* e = new tav::ui::DbEdit(pagina);
    e->setObjectName(QStringLiteral("EditConsejo") + QString::fromLatin1(campo));
    e->setField(CEscolar, QString::fromLatin1(campo));
    return e;
  };
  // Labels stand in columns 0 and 2 and boxes in 1 and 3; a span of 1, 3 stretches the name and
  // the address over columns 1 to 3. For a member found in a source table, the address typed here
  // is replaced when the row is posted.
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
  // The bar can post by itself, without GuardarClick. The rules still hold because they hang on
  // CEscolar: the address is filled in by beforePost either way.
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

// The grid is the only editor of departments, so GuardarClick has to commit its open cell before
// posting. The rules for codes and names belong to Dptos and also cover posts made from the
// navigator.
QWidget* TDatosCentro2Form::CrearDepartamentos() {
  auto* pagina = new QWidget;
  // The day is stored as the word shown, accent included, so "Miércoles" is read as UTF-8 for both
  // label and value. Unlike the council's list of kinds, this one has no empty entry.
  tav::ui::ChoiceList dias;
  for (const char* d : {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes"})
    dias << qMakePair(QString::fromUtf8(d), QString::fromUtf8(d));
  RejillaDptos = new tav::ui::DbGrid(pagina);
  RejillaDptos->setObjectName(QStringLiteral("RejillaDptos"));
  // Dptos was opened on its CODIGO tag, so the rows stand in order of code and not of name.
  RejillaDptos->setDataset(Dptos);
  // The department's name is put in capitals as it is entered: "música" becomes "MÚSICA".
  // Spellings that differ only in case thus meet as equal in the duplicate check before the post.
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
  // Bound to the same dataset as the grid, so the bar's buttons act on the row selected there.
  NavegadorDptos->setDataset(Dptos);
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(NavegadorDptos);
  layout->addWidget(RejillaDptos, 1);
  return pagina;
}

// Builds the staff record from boxes, without a grid: one person is shown at a time, and the
// navigator or the locate dialog changes which. The photograph comes from FotosPnd, a second table
// that follows the current person and may be null; the rest is bound to NoDocent.
QWidget* TDatosCentro2Form::CrearNoDocente() {
  auto* pagina = new QWidget;
  // Works like the box maker of the general page but binds to NoDocent. The longer prefix keeps
  // "EditNoDocenteNOMBRE" apart from the school's "EditNOMBRE" in the same form.
  auto edit = [this, pagina](const char* campo, int ancho = 0) {
    auto* e = new tav::ui::DbEdit(pagina);
    e->setObjectName(QStringLiteral("EditNoDocente") + QString::fromLatin1(campo));
    e->setField(NoDocent, QString::fromLatin1(campo));
    if (ancho > 0) e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * ancho);
    return e;
  };
  // The grid has six columns: labels in 0, 2 and 4, editors in 1, 3 and 5. An editor with a span
  // covers the label columns in between, as the name does from 3 to 5.
  auto* g = new QGridLayout;
  // g is captured by reference, so the helper is good only inside this method, while that local
  // pointer exists.
  auto etiqueta = [&g](const QString& texto, int fila, int columna) {
    g->addWidget(new QLabel(texto), fila, columna);
  };
  etiqueta(QStringLiteral("Clave"), 0, 0);
  g->addWidget(edit("CLAVE", 5), 0, 1);
  etiqueta(QStringLiteral("Apellidos, Nombre"), 0, 2);
  auto* nombre = edit("NOMBRE");
  // Capitals match the council's NOMBRE, which is also put in capitals and is looked up in this
  // table for "Repr. P.No Docente".
  nombre->setUpperCase(true);
  g->addWidget(nombre, 0, 3, 1, 3);
  etiqueta(QStringLiteral("DNI"), 1, 0);
  g->addWidget(edit("DNI", 12), 1, 1);
  etiqueta(QStringLiteral("NRP"), 1, 2);
  g->addWidget(edit("NRP1"), 1, 3);
  auto* sexo = new tav::ui::DbComboBox(pagina);
  sexo->setObjectName(QStringLiteral("ComboSexoNoDocente"));
  sexo->setField(NoDocent, QStringLiteral("SEXO"));
  // The letters are shown as they are stored. The council's grid shows "Hombre" and "Mujer" but
  // stores the same "H" and "M", which lets AntesDeGuardarConsejo copy SEXO between tables that
  // use these letters.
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
  // CATEGORIA is free text with suggestions: the completer offers four usual entries, and others
  // can still be typed.
  auto* categoria = edit("CATEGORIA");
  auto* completar =
      new QCompleter(QStringList{QStringLiteral("Administrativo/a"), QStringLiteral("Auxiliar"),
                                 QStringLiteral("Subalterno"), QStringLiteral("Limpiador/a")},
                     categoria);
  // All four suggestions are listed whatever has been typed; the default mode would drop those
  // that do not begin with the text.
  completar->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  categoria->setCompleter(completar);
  etiqueta(QStringLiteral("Categoría"), 3, 0);
  g->addWidget(categoria, 3, 1, 1, 3);
  etiqueta(QStringLiteral("Observaciones"), 4, 0);
  g->addWidget(edit("OBSERVAC1"), 4, 1, 1, 5);

  auto* grupo = new tav::ui::DbRadioGroup(QStringLiteral("Grupo"), pagina);
  grupo->setObjectName(QStringLiteral("GrupoTipoNoDocente"));
  grupo->setField(NoDocent, QStringLiteral("TIPO"));
  // Each button stores one letter in TIPO: "A", "S" or "O". This is a field apart from CATEGORIA,
  // so choosing "Subalterno" here does not fill in the category.
  grupo->setItems({{QStringLiteral("Administración"), QStringLiteral("A")},
                   {QStringLiteral("Subalterno"), QStringLiteral("S")},
                   {QStringLiteral("Otro personal"), QStringLiteral("O")}},
                  3);
  // The group uses columns 4 and 5 of row 3, which the category leaves free by spanning only
  // columns 1 to 3.
  g->addWidget(grupo, 3, 4, 1, 2);
  // Only the editor columns grow with the window; the label columns keep the width of their text.
  for (int columna : {1, 3, 5}) g->setColumnStretch(columna, 1);

  // Builds one address box from its field names. The arguments go dir, loc, prov, dp, tel, with
  // the province before the postcode, although the postcode is laid out first; all are plain
  // strings, so the compiler does not notice two of them swapped.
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
    // A null movil leaves the row out. The first address passes "MOVIL" and gets it; the second
    // passes nullptr and ends at the telephone.
    if (movil) {
      d->addWidget(new QLabel(QStringLiteral("Tfno. móvil")), 3, 2);
      d->addWidget(edit(movil, 12), 3, 3);
    }
    return caja;
  };
  auto* domicilios = new QHBoxLayout;
  // This first address is the one AntesDeGuardarConsejo copies to a council member; the fields of
  // the second are not among those it reads.
  domicilios->addWidget(domicilio(QStringLiteral("domicilio 1"), "DIRECCIO1", "LOCALIDAD1",
                                  "PROVINCIA1", "DPOSTAL1", "TLFNO1", "MOVIL"));
  domicilios->addWidget(domicilio(QStringLiteral("domicilio 2"), "DIRECCIO2", "LOCALIDAD2",
                                  "PROVINCIA2", "DPOSTAL2", "TLFNO2", nullptr));

  PanelFoto = new QFrame(pagina);
  PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
  PanelFoto->setFrameShape(QFrame::Box);
  // The frame is the 77 by 112 photo area plus 2 pixels on each side: 77 + 4 = 81 and 112 + 4 =
  // 116. A change here has to go with the geometry given to Foto below.
  PanelFoto->setFixedSize(81, 116);
  Foto = new tav::ui::DbImage(PanelFoto);
  Foto->setObjectName(QStringLiteral("Foto"));
  // Without the photographs table the image stays unbound and the rest of the page works as usual.
  if (FotosPnd) Foto->setField(FotosPnd, QStringLiteral("FOTO"));
  // This is the full area inside the frame; the constructor calls AjustarFoto after the pages are
  // built to fit the image to the picture.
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
  // Both buttons are handed to SinFotos when there is no photographs table. The click handlers
  // test FotosPnd as well, so they do not depend on the state of the buttons.
  if (!FotosPnd) common::SinFotos({BotonIncorporarFoto, BotonEliminarFoto});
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
  // Moving with this bar moves NoDocent, and through the link on CLAVE the photograph follows. Its
  // post button passes the same required fields and key check as "&Guardar".
  NavegadorNoDocente->setDataset(NoDocent);
  BotonBuscarProfesor = new QPushButton(QStringLiteral("Buscar Profesor/a"), pagina);
  BotonBuscarProfesor->setObjectName(QStringLiteral("BotonBuscarProfesor"));
  BotonImprimirFicha = new QPushButton(QStringLiteral("Imprimir"), pagina);
  BotonImprimirFicha->setObjectName(QStringLiteral("BotonImprimirFicha"));
  // The two buttons act on this page's own matters: the search goes through NoDocent, and this
  // "Imprimir" prints an image of the window, while the one at the foot of the form prints the
  // school's summary.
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
  // Spare width goes to the data; the photograph's column stays as wide as its frame and buttons.
  datos->addLayout(g, 1);
  datos->addLayout(fotoColumna);
  auto* layout = new QVBoxLayout(pagina);
  layout->addLayout(barra);
  layout->addLayout(datos);
  layout->addLayout(domicilios);
  layout->addStretch();
  return pagina;
}

// The library's data are further fields of the one row of Centro. Saving from this page therefore
// posts the changes of the general, team and other-data pages too, and then checks the centres
// list.
QWidget* TDatosCentro2Form::CrearBiblioteca() {
  auto* pagina = new QWidget;
  // Here ancho has no default, because each box on the page holds a short value and gets a limit.
  // The names begin with "Edit" as on the general page, and the BIB_ fields do not occur there, so
  // none is repeated.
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
  // Two opening periods, each with its own pair of fields, make two rows with the same label: the
  // first from BIB_DESDE to BIB_HASTA, the second from BIB_DESDE2 to BIB_HASTA2. The order of the
  // hours is not checked here.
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
  // As on the team page, the teacher's name itself is what Centro stores.
  responsable->setLookup(Profesor, QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
  responsable->setAllowClear(true);
  campos->addRow(QStringLiteral("Responsable"), responsable);
  return pagina;
}

// Lays out the long texts of the school's row in two columns, one memo with its caption above it
// in each cell.
QWidget* TDatosCentro2Form::CrearOtros() {
  auto* pagina = new QWidget;
  auto* g = new QGridLayout(pagina);
  struct Memo {
    const char* campo;
    const char* etiqueta;
  };
  // The order sets both the place on the page and the position in Memos. The field names repeat
  // those given display labels in the constructor, but the captions are separate texts: a new memo
  // needs an entry in each list.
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
    // The list is only added to, so the method must run once per form, as the constructor does; a
    // second call would leave each field in Memos twice.
    Memos << memo;
    caja->addWidget(new QLabel(QString::fromUtf8(m.etiqueta)));
    caja->addWidget(memo);
    // n / 2 is the row and n % 2 the column: OBR_VARIAC, with n = 2, opens row 1, and the seventh
    // text, with n = 6, stands alone in row 3, column 0.
    g->addLayout(caja, n / 2, n % 2);
    ++n;
  }
  return pagina;
}

}  // namespace tav::setup
