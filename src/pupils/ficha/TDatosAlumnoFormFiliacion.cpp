// The pupil record: the identity panel above the pages, and the pages "Filiación" and
// "Padres/Tutores" with the mailing address.
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>

#include "common/Ficha.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/ficha/AsignaturasAlumno.h"
#include "pupils/ficha/TDatosAlumnoForm.h"
#include "pupils/ficha/TDatosAlumnoFormComun.h"
#include "ui/DbChoice.h"
#include "ui/DbLink.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

using tav::ui::ChoiceList;
using namespace datos_alumno;

// Builds the controls above and on two pages of the pupil record, nearly all bound through Campos
// to the current row of wwAlumnosTable, and fills the mailing address from those same fields. The
// Crear methods read lookup tables while they build, so the tables must be open by then; they also
// keep in members the widgets that other methods enable, focus or redraw. The four Correo methods
// commit what is being typed, read the person's fields with Texto and pass them to ComponerCorreo,
// which writes the CORREO fields and has the row saved.
QWidget* TDatosAlumnoForm::CrearIdentidad() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelIdentidad"));
  panel->setFrameShape(QFrame::StyledPanel);
  Campos c(wwAlumnosTable, panel);

  // This box is built by hand rather than through Campos, so it is not bound to EXPED: the lambda
  // below carries its text to the field. It starts disabled.
  wwExpedDBComboBox = new QComboBox(panel);
  wwExpedDBComboBox->setObjectName(QStringLiteral("wwExpedDBComboBox"));
  wwExpedDBComboBox->setEditable(true);
  wwExpedDBComboBox->setInsertPolicy(QComboBox::NoInsert);
  // Up to six digits are accepted: "123456" passes, while a seventh digit or a letter cannot be
  // typed. An empty box is merely unfinished for the validator, so editingFinished does not fire
  // for it.
  wwExpedDBComboBox->lineEdit()->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{1,6}")), wwExpedDBComboBox));
  wwExpedDBComboBox->setMaximumWidth(ui::widthForChars(wwExpedDBComboBox, 8, 40));
  wwExpedDBComboBox->setEnabled(false);
  // Writes the number into EXPED, but just while a new pupil is being entered and the row is in
  // edit; an existing pupil's number is never changed from here. The comparison with the field
  // avoids a second write when both signals below arrive for one change. If the field refuses the
  // value, guarded returns false and MostrarExpediente is called.
  auto escribeExped = [this] {
    if (!Alta_ || !wwAlumnosTable->isEditing()) return;
    const QString texto = wwExpedDBComboBox->currentText().trimmed();
    if (texto == Texto("EXPED")) return;
    if (!tav::ui::guarded(this,
                          [&] { wwAlumnosTable->field(QStringLiteral("EXPED"))->setValue(texto); }))
      MostrarExpediente();
  };
  connect(wwExpedDBComboBox, &QComboBox::activated, this, escribeExped);
  // A choice from the drop-down comes through activated and a typed number through editingFinished
  // when the box is left or Enter is pressed, so both are needed.
  connect(wwExpedDBComboBox->lineEdit(), &QLineEdit::editingFinished, this, escribeExped);

  // The level, course and option boxes are kept in members because the focus watchers below,
  // HabilitarIdentidad and EnfocarIdentidad all work on them.
  wwNivelDBLookupCombo = c.lookup("NIVEL", wwNivelesTable, "NIVELES", "NIVELES", 7);
  wwCursoDBEdit = c.edit("CURSO", 4);
  ChoiceList opciones;
  // Fills the list with the ten letters A to J, where the text shown and the value stored are the
  // same.
  for (char o = 'A'; o <= 'J'; ++o) opciones << qMakePair(QString(QChar(o)), QString(QChar(o)));
  OpcionDBComboBox = c.combo("OPCION", opciones, 3);
  // No member holds this box. HabilitarIdentidad finds it again by its object name, "EditTURNO",
  // so changing how it is named would leave it out of the enabling without any error.
  auto* turno = c.edit("TURNO", 2);
  turno->setUpperCase(true);

  auto* g = new QGridLayout(panel);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(3);
  // In the choice lists the first text of a pair is shown and the second is stored: picking "NIE"
  // puts "5" in TIPODOC. An empty label, as before DNI, sets a control beside the previous one as
  // part of the same item.
  g->addLayout(
      c.linea({{"Nº Expediente", wwExpedDBComboBox},
               {"Documento",
                c.combo("TIPODOC",
                        {{"DNI", "1"}, {"PAS", "2"}, {"TRC", "3"}, {"PRT", "4"}, {"NIE", "5"}}, 5)},
               {"", c.edit("DNI", 11)},
               {"Matrícula", c.lookup("OFLIB", TiposMatricula, "TIPO", "TIPO", 10)},
               {"Año", c.edit("ANO", 5)},
               {"Baja", c.lookup("BAJA", wwBajasTable, "TIPO", "DESCRIPCIO", 16)}}),
      0, 0);
  g->addLayout(c.linea({{"1º Apellido", c.edit("APELLIDO1", 22)},
                        {"2º Apellido", c.edit("APELLIDO2", 22)},
                        {"Nombre", c.edit("NOMBRE", 18)},
                        {"", c.combo("TTO",
                                     {{"de", "de"},
                                      {"del", "del"},
                                      {"de la", "de la"},
                                      {"de los", "de los"},
                                      {"de las", "de las"}},
                                     6)}}),
               1, 0);
  // The labels are bound to no field and get no text here; DibujarModalidad belongs to the redraw
  // after every move.
  LabelModalidad = new QLabel(panel);
  LabelModalidad->setObjectName(QStringLiteral("LabelModalidad"));
  LabelSubModalidad = new QLabel(panel);
  LabelSubModalidad->setObjectName(QStringLiteral("LabelSubModalidad"));
  for (QLabel* l : {LabelModalidad, LabelSubModalidad}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  g->addLayout(c.linea({{"Turno", turno},
                        {"Nivel", wwNivelDBLookupCombo},
                        {"Curso", wwCursoDBEdit},
                        {"Grupo", c.edit("GRUPO", 3)},
                        {"Opción", OpcionDBComboBox},
                        {"", LabelModalidad},
                        {"", LabelSubModalidad}}),
               2, 0);

  // The level, course and option cannot be changed once the pupil has grades or absences; the
  // course's lists follow them when they are left.
  for (QWidget* caja :
       {static_cast<QWidget*>(wwNivelDBLookupCombo), static_cast<QWidget*>(wwCursoDBEdit),
        static_cast<QWidget*>(OpcionDBComboBox)}) {
    // The watcher makes itself a child of the box it watches, so Qt deletes it with the box and no
    // pointer has to be kept.
    new VigiaFoco(
        caja,
        [this, caja] {
          // The cast to QComboBox holds because the loop has just three boxes and the course is
          // the one that is a line edit. A box with nothing but spaces counts as empty, so
          // PuedeCambiarIdentidad then receives false.
          const QString valor = caja == wwCursoDBEdit
                                    ? wwCursoDBEdit->text()
                                    : static_cast<QComboBox*>(caja)->currentText();
          // The answer enables or disables the three boxes and the shift together, not just the
          // one entered. The guard is needed because this runs inside an event filter, and Qt does
          // not support exceptions leaving an event handler.
          tav::ui::guarded(this, [&] {
            HabilitarIdentidad(Asignaturas_->PuedeCambiarIdentidad(!valor.trimmed().isEmpty()));
          });
        },
        [this] {
          // A course is identified by level and course together, so with either one empty the
          // lists already loaded stay as they are.
          if (!Texto("NIVEL").isEmpty() && !Texto("CURSO").isEmpty())
            tav::ui::guarded(this, [&] {
              // The course lists have to be loaded before DarListaAsignaturas, which asks
              // Asignaturas_ for the codes to offer and compares them with those the grid already
              // has.
              Asignaturas_->CargarListasCurso();
              DarListaAsignaturas();
            });
        });
  }

  // The two callbacks send the box's buttons to PonerFotoClick and QuitarFotoClick. wwFotosTable
  // is passed with the value it has at this moment, which is null when the photographs cannot be
  // used, so it must be settled before the panel is built.
  const common::CajaFoto foto = common::CrearCajaFoto(
      this, panel, g, 4, wwFotosTable, QStringLiteral("FotosDBImage"),
      [this] { PonerFotoClick(); }, [this] { QuitarFotoClick(); });
  PanelFoto = foto.Panel;
  FotosDBImage = foto.Imagen;
  BotonPonFoto = foto.Poner;
  BotonQuitaFoto = foto.Quitar;
  return panel;
}

// The page is created without a parent, so the caller has to place it in a container such as a tab
// widget, which then owns it.
QWidget* TDatosAlumnoForm::CrearFiliacion() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  // The age has no field behind it: the box is made outside Campos and is redrawn by
  // RedibujarTrasMover.
  EdadEdit = common::CrearCajaEdad(pagina);
  auto* nacion = c.edit("NACION", 22);
  QStringList paises;
  // The country names are copied once, while the page is built, so a country added to the table
  // later is not suggested until the form is created again.
  wwPaisesTable->forEachRow([&] {
    paises << data::text(*wwPaisesTable, QStringLiteral("PAIS"));
    return true;
  });
  // The completer suggests but does not restrict: typing "esp" can offer "España", yet a
  // nationality that is not in the list can still be entered.
  auto* completa = new QCompleter(paises, nacion);
  completa->setCaseSensitivity(Qt::CaseInsensitive);
  nacion->setCompleter(completa);
  auto* codigoPais = c.edit("CODIGOPAIS", 4);
  // Read-only stops the user from typing here, while code can still change the field.
  codigoPais->setReadOnly(true);

  auto* nacimiento = new QGroupBox(QStringLiteral("Nacimiento"), pagina);
  auto* n = new QVBoxLayout(nacimiento);
  n->addLayout(c.linea({{"Sexo", c.combo("SEXO", common::Sexos(), 8)},
                        {"Fecha", c.fecha("FENAC")},
                        {"Edad", EdadEdit}}));
  n->addLayout(c.linea({{"Lugar", c.edit("NATDE", 24)}, {"Provincia", c.edit("PROVNATDE", 14)}}));
  n->addLayout(c.linea({{"Nacionalidad", nacion}, {"Código país", codigoPais}}));

  auto* domicilio = new QGroupBox(QStringLiteral("Domicilio"), pagina);
  auto* d = new QVBoxLayout(domicilio);
  d->addLayout(c.linea({{"Tipo vía", c.lookup("TIPOVIA", wwTipoViaTable, "CODIGO", "VIATIPO", 12)},
                        {"Dirección", c.edit("DIRECCION", 34)},
                        {"Nº", c.edit("NUM_VIA", 6)}}));
  d->addLayout(c.linea({{"Vivienda", c.combo("VIVIENDA", common::TiposVivienda(), 10)},
                        {"Nº", c.edit("NUM_VIV", 6)},
                        {"Piso", c.edit("PISO", 3)},
                        {"Puerta", c.edit("PUERTA", 3)},
                        {"Urbanización", c.edit("URBA", 25)},
                        {"Distrito", c.edit("DISTRITO", 16)}}));
  d->addLayout(c.linea({{"C.P.", c.edit("CP", 6)},
                        {"Localidad", c.edit("LOCALIDAD", 24)},
                        {"Provincia", c.edit("PROVINCIA", 14)},
                        {"País", c.edit("PAIS", 14)}}));
  d->addLayout(c.linea({{"Teléfono", c.edit("TELEFONO", 12)},
                        {"Móvil", c.edit("MOVIL", 12)},
                        {"e-mail", c.edit("EMAIL", 26)},
                        {"", c.check("APA", "Socio A.P.A.")}}));

  auto* otros = new QGroupBox(QStringLiteral("Matrícula y Seguridad Social"), pagina);
  auto* o = new QVBoxLayout(otros);
  o->addLayout(
      c.linea({{"Fecha de matrícula", c.fecha("F_MATRICUL")},
               {"Régimen",
                c.combo("REGIMEN", {{"Diurno", "D"}, {"Nocturno", "N"}, {"A distancia", "A"}}, 10)},
               {"Nº Seg. Social", c.edit("NUMSS", 14)},
               {"Asistencia sanitaria", c.edit("ASISTENCIA", 24)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(nacimiento);
  layout->addWidget(domicilio);
  layout->addWidget(otros);
  // The stretch takes the spare height, so the groups stay together at the top of the page.
  layout->addStretch();
  return pagina;
}

QWidget* TDatosAlumnoForm::CrearPadres() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  const ChoiceList ttos = {
      {"de", "de"}, {"del", "del"}, {"de la", "de la"}, {"de los", "de los"}, {"de las", "de las"}};
  // Builds the group of one parent from the field names it is given, so father and mother keep the
  // same layout and a change here reaches both.
  auto progenitor = [&](const char* titulo, const char* nom, const char* tto, const char* apell,
                        const char* prof, const char* dni, const char* tfno,
                        const char* botonDatos) {
    auto* caja = new QGroupBox(u(titulo), pagina);
    auto* v = new QVBoxLayout(caja);
    auto* datos = boton(pagina, "datos", botonDatos);
    // The key is the button's object name. BitBtn4 and BitBtn5 open the same form class, so with
    // the class as key the second insert would replace the first.
    BotonesAlumno.insert(QLatin1String(botonDatos), datos);
    // This lambda outlives progenitor, so it captures this and none of the helper's parameters.
    // The form opened is told nothing about which parent's button was pressed.
    tav::ui::connectGuarded(datos, &QPushButton::clicked, this, [this] {
      AbrirFormularioAlumno(QStringLiteral("TPadresDatosAdicionalesForm"));
    });
    v->addLayout(c.linea({{"Nombre", c.edit(nom, 18)},
                          {"", c.combo(tto, ttos, 6)},
                          {"Apellidos", c.edit(apell, 26)}}));
    v->addLayout(c.linea({{"Profesión", c.edit(prof, 18)},
                          {"DNI", c.edit(dni, 10)},
                          {"Teléfono", c.edit(tfno, 12)},
                          {"", datos}}));
    return caja;
  };
  auto* padre = progenitor("Padre", "NOMPADRE", "P_TTO", "APELLPADRE", "PROFPADRE", "DNIPADRE",
                           "TFNOPADRE", "BitBtn4");
  auto* madre = progenitor("Madre", "NOMMADRE", "M_TTO", "APELLMADRE", "PROFMADRE", "DNIMADRE",
                           "TFNOMADRE", "BitBtn5");

  auto* familia = new QGroupBox(QStringLiteral("Familia"), pagina);
  auto* f = new QVBoxLayout(familia);
  // Two buttons on this page read "Familiar": this one, BitBtn6, opens the relative's form, while
  // BitBtn7 below copies the relative's data into the mailing address.
  auto* familiar = boton(pagina, "Familiar", "BitBtn6");
  BotonesAlumno.insert(QStringLiteral("BitBtn6"), familiar);
  tav::ui::connectGuarded(familiar, &QPushButton::clicked, this,
                          [this] { AbrirFormularioAlumno(QStringLiteral("TDatosFamiliarForm")); });
  f->addLayout(c.linea({{"Hermanos", c.edit("HERMANOS", 3)},
                        {"Lugar", c.edit("LUGAR_HER", 3)},
                        {"Código familia", c.edit("COD_FAMILIA", 6)},
                        {"Otro familiar", familiar}}));

  auto* correo = new QGroupBox(QStringLiteral("Correo por defecto"), pagina);
  auto* co = new QVBoxLayout(correo);
  auto* bPadre =
      boton(pagina, "Padre", "BotonCorreoAlPadre", QStringLiteral("Dirigir el correo al Padre"));
  auto* bMadre =
      boton(pagina, "Madre", "BotonCorreoAlaMadre", QStringLiteral("Dirigir el correo a la Madre"));
  auto* bFamiliar = boton(pagina, "Familiar", "BitBtn7",
                          QStringLiteral("Dirigir el correo al domicilio del Familiar"));
  auto* bDefecto =
      boton(pagina, "Defecto", "BotonCorreoDomicilio",
            QStringLiteral("Dirigir el correo al domicilio de residencia (filiación) del alumno"));
  // These four change the pupil's row, so they are marked as writing data; the "datos" and
  // "Familiar" buttons above just open forms and are not.
  for (QPushButton* b : {bPadre, bMadre, bFamiliar, bDefecto}) tav::ui::setWritesData(b);
  tav::ui::connectGuarded(bPadre, &QPushButton::clicked, this, &TDatosAlumnoForm::CorreoAlPadre);
  tav::ui::connectGuarded(bMadre, &QPushButton::clicked, this, &TDatosAlumnoForm::CorreoALaMadre);
  tav::ui::connectGuarded(bFamiliar, &QPushButton::clicked, this,
                          &TDatosAlumnoForm::CorreoAlFamiliar);
  tav::ui::connectGuarded(bDefecto, &QPushButton::clicked, this,
                          &TDatosAlumnoForm::CorreoAlDomicilio);
  // These controls are bound to the same CORREO fields that the buttons fill, so an address taken
  // from a parent can still be corrected by hand.
  co->addLayout(c.linea({{"Nombre", c.edit("CORREONOM", 34)},
                         {"Sexo", c.combo("CORREOSEXO", common::Sexos(), 8)},
                         {"", bPadre},
                         {"", bMadre},
                         {"", bFamiliar},
                         {"", bDefecto}}));
  co->addLayout(c.linea({{"Domicilio", c.edit("CORREODOM", 34)}, {"", c.edit("CORREODOM2", 34)}}));
  co->addLayout(c.linea({{"C.P.", c.edit("CORREOCP", 6)},
                         {"Localidad", c.edit("CORREOLOC", 24)},
                         {"Provincia", c.edit("CORREOPROV", 14)}}));
  // The four boxes are independent fields. ComponerCorreo does not touch them, so taking the
  // father's address does not tick "dirección del Padre".
  co->addLayout(c.linea({{"Enviar a:", c.check("CORREO_D", "correo por defecto")},
                         {"", c.check("CORREO_P", "dirección del Padre")},
                         {"", c.check("CORREO_M", "dirección de la Madre")},
                         {"", c.check("CORREO_F", "dirección del Familiar")}}));

  auto* web = new QGroupBox(QStringLiteral("Claves de acceso web"), pagina);
  auto* w = new QHBoxLayout(web);
  w->addLayout(c.linea({{"Padre", c.edit("P_INTERNET", 10)},
                        {"Madre", c.edit("M_INTERNET", 10)},
                        {"Familiar", c.edit("F_INTERNET", 10)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(padre);
  layout->addWidget(madre);
  layout->addWidget(familia);
  layout->addWidget(correo);
  layout->addWidget(web);
  layout->addStretch();
  return pagina;
}

// ---------------------------------------------------------------------------------------------
// The mailing address

void TDatosAlumnoForm::ComponerCorreo(const QString& nombre, const QString& tto,
                                      const QString& apellidos, const QString& sexo,
                                      const PartesDomicilio& d, const QString& localidad,
                                      const QString& cp, const QString& provincia,
                                      bool conDomicilio) {
  // The row must be in edit before the first field is assigned below.
  PonerEnEdicion();
  auto pon = [this](const char* campo, const QString& v) {
    wwAlumnosTable->field(QLatin1String(campo))->setValue(v);
  };
  // The particle goes between name and surnames: "Ana", "de la" and "Vega" give "Ana de la Vega".
  // Without a particle the shorter form gives "Ana Vega" and avoids a double space.
  pon("CORREONOM", tto.isEmpty() ? nombre + QLatin1Char(' ') + apellidos
                                 : nombre + QLatin1Char(' ') + tto + QLatin1Char(' ') + apellidos);
  pon("CORREOSEXO", sexo);
  // Without an address of the person's own, name and sex change but the address already in the
  // CORREO fields stays.
  if (conDomicilio) {
    // The address parts are reduced to two lines. All five address fields are then written, even
    // with empty values, so nothing of an earlier address is left mixed with the new one.
    const LineasCorreo lineas = ComponerDomicilioCorreo(d);
    pon("CORREODOM", lineas.Linea1);
    pon("CORREODOM2", lineas.Linea2);
    pon("CORREOLOC", localidad);
    pon("CORREOCP", cp);
    pon("CORREOPROV", provincia);
  }
  // The save is requested at once, so the button does not wait for "&Guardar".
  GuardarAlumnoSiEdita();
}

// Commits the text still being typed first, because Texto reads the fields and not the boxes.
// Without both name and surnames it returns with the mailing address untouched. The street decides
// whether the address counts: if P_DIREC is empty, P_LOCAL, P_CP and P_PROV are not copied even
// when they are filled in.
void TDatosAlumnoForm::CorreoAlPadre() {
  tav::ui::commitEdits(wwAlumnosTable);
  if (Texto("NOMPADRE").isEmpty() || Texto("APELLPADRE").isEmpty()) return;
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMPADRE"), Texto("P_TTO"), Texto("APELLPADRE"), QStringLiteral("H"),
                 LeerDomicilio(texto, kDomicilioPadre), Texto("P_LOCAL"), Texto("P_CP"),
                 Texto("P_PROV"), !Texto("P_DIREC").isEmpty());
}

// Follows the same steps as CorreoAlPadre with the mother's fields. The sex is fixed by the
// button, "H" for the father and "M" for the mother, and CORREOSEXO shows it through
// common::Sexos(), so these codes must agree with that list.
void TDatosAlumnoForm::CorreoALaMadre() {
  tav::ui::commitEdits(wwAlumnosTable);
  if (Texto("NOMMADRE").isEmpty() || Texto("APELLMADRE").isEmpty()) return;
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMMADRE"), Texto("M_TTO"), Texto("APELLMADRE"), QStringLiteral("M"),
                 LeerDomicilio(texto, kDomicilioMadre), Texto("M_LOCAL"), Texto("M_CP"),
                 Texto("M_PROV"), !Texto("M_DIREC").isEmpty());
}

// Unlike the parents, the relative may be of either sex, so the value comes from F_SEXO. As with
// them, a missing name or surname ends the call without changes, and an empty F_DIREC keeps the
// previous mailing address.
void TDatosAlumnoForm::CorreoAlFamiliar() {
  tav::ui::commitEdits(wwAlumnosTable);
  if (Texto("NOMFAM").isEmpty() || Texto("APELLFAM").isEmpty()) return;
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMFAM"), Texto("F_TTO"), Texto("APELLFAM"), Texto("F_SEXO"),
                 LeerDomicilio(texto, kDomicilioFamiliar), Texto("F_LOCAL"), Texto("F_CP"),
                 Texto("F_PROV"), !Texto("F_DIREC").isEmpty());
}

// Has no early return and passes true for the address, so the pupil's own data replace the whole
// mailing address: a pupil without a postcode leaves CORREOCP empty instead of keeping a parent's.
void TDatosAlumnoForm::CorreoAlDomicilio() {
  tav::ui::commitEdits(wwAlumnosTable);
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMBRE"), Texto("TTO"),
                 Texto("APELLIDO1") + QLatin1Char(' ') + Texto("APELLIDO2"), Texto("SEXO"),
                 LeerDomicilio(texto, kDomicilioAlumno), Texto("LOCALIDAD"), Texto("CP"),
                 Texto("PROVINCIA"), true);
}

}  // namespace tav::pupils
