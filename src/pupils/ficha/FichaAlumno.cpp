#include "pupils/ficha/FichaAlumno.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/ficha/Domicilio.h"
#include "pupils/oficina/Etiquetas.h"

namespace tav::pupils {

using dbf::FieldDef;

namespace {

const QString kExped = QStringLiteral("EXPED");

// TempAlum: the pupil's row as the templates read it, field by field. A field whose source is
// empty is not written (the stored keys: the card composes the name itself).
struct CampoFicha {
  FieldDef def;
  const char* origen;  // the ALUMNOS field copied, cut to the width
};

const QList<CampoFicha>& camposFicha() {
  static const QList<CampoFicha> campos = {
      {FieldDef::C("DNI", 10), "DNI"},
      {FieldDef::C("TIPODOC", 1), "TIPODOC"},
      {FieldDef::C("EXPED", 6), "EXPED"},
      {FieldDef::C("APELLIDO1", 25), "APELLIDO1"},
      {FieldDef::C("APELLIDO2", 25), "APELLIDO2"},
      {FieldDef::C("NOMBRE", 20), "NOMBRE"},
      {FieldDef::C("SEXO", 1), "SEXO"},
      {FieldDef::D("FENAC"), "FENAC"},
      {FieldDef::C("NATDE", 30), "NATDE"},
      {FieldDef::C("PROVNATDE", 15), "PROVNATDE"},
      {FieldDef::C("CODIGOPAIS", 3), "CODIGOPAIS"},
      {FieldDef::C("NACION", 25), "NACION"},
      {FieldDef::C("NIVEL", 5), "NIVEL"},
      {FieldDef::C("CURSO", 3), "CURSO"},
      {FieldDef::C("GRUPO", 2), "GRUPO"},
      {FieldDef::L("DIVERSIFIC"), "DIVERSIFIC"},
      {FieldDef::L("ACNEE"), "ACNEE"},
      {FieldDef::C("DISCAPA", 40), ""},  // the text of DISCAPACID
      {FieldDef::D("DATE_EVAL"), "DATE_EVAL"},
      {FieldDef::C("EVAL_PSICO", 70), "EVAL_PSICO"},
      {FieldDef::L("ANCE"), "ANCE"},
      {FieldDef::C("CAUSA_ANCE", 70), "CAUSA_ANCE"},
      {FieldDef::L("M_ETNICA"), "M_ETNICA"},
      {FieldDef::L("INMIGRANTE"), "INMIGRANTE"},
      {FieldDef::L("DESFASE"), "DESFASE"},
      {FieldDef::C("CAUSA_DESF", 70), "CAUSA_DESF"},
      {FieldDef::L("LOGOPEDIA"), "LOGOPEDIA"},
      {FieldDef::C("CAUSA_LOGO", 70), "CAUSA_LOGO"},
      {FieldDef::C("AAN", 50), ""},
      {FieldDef::C("TNCG", 11), ""},
      {FieldDef::C("TNCGAAN", 61), ""},
      {FieldDef::C("OFLIB", 10), "OFLIB"},
      {FieldDef::C("TURNO", 1), "TURNO"},
      {FieldDef::N("ANO", 4), "ANO"},
      {FieldDef::C("TIPOVIA", 2), "TIPOVIA"},
      {FieldDef::C("DIRECCION", 40), "DIRECCION"},
      {FieldDef::C("LOCALIDAD", 30), "LOCALIDAD"},
      {FieldDef::C("NUM_VIA", 15), "NUM_VIA"},
      {FieldDef::C("PISO", 2), "PISO"},
      {FieldDef::C("PUERTA", 2), "PUERTA"},
      {FieldDef::C("PROVINCIA", 15), "PROVINCIA"},
      {FieldDef::C("CP", 5), "CP"},
      {FieldDef::C("TELEFONO", 12), "TELEFONO"},
      {FieldDef::L("APA"), "APA"},
      {FieldDef::C("NOMPADRE", 20), "NOMPADRE"},
      {FieldDef::C("APELLPADRE", 30), "APELLPADRE"},
      {FieldDef::C("PROFPADRE", 20), "PROFPADRE"},
      {FieldDef::C("DNIPADRE", 10), "DNIPADRE"},
      {FieldDef::C("TFNOPADRE", 12), "TFNOPADRE"},
      {FieldDef::C("NOMMADRE", 20), "NOMMADRE"},
      {FieldDef::C("APELLMADRE", 30), "APELLMADRE"},
      {FieldDef::C("PROFMADRE", 20), "PROFMADRE"},
      {FieldDef::C("DNIMADRE", 10), "DNIMADRE"},
      {FieldDef::C("TFNOMADRE", 12), "TFNOMADRE"},
      {FieldDef::C("CORREONOM", 40), "CORREONOM"},
      {FieldDef::C("CORREOSEXO", 1), "CORREOSEXO"},
      {FieldDef::C("CORREODOM", 40), "CORREODOM"},
      {FieldDef::C("CORREOLOC", 30), "CORREOLOC"},
      {FieldDef::C("CORREOCP", 5), "CORREOCP"},
      {FieldDef::C("CENTROPROC", 40), "CENTROPROC"},
      {FieldDef::D("F_INGRESO"), "F_INGRESO"},
      {FieldDef::C("OBS1", 50), "OBS1"},
      {FieldDef::L("REPITE"), "REPITE"},
      {FieldDef::L("AGOTACONV"), "AGOTACONV"},
      {FieldDef::C("OPCION", 1), "OPCION"},
      {FieldDef::C("OBS2", 50), "OBS2"},
      {FieldDef::L("TRANSPORTE"), "TRANSPORTE"},
      {FieldDef::C("PARADA", 25), "PARADA"},
      {FieldDef::L("COMEDOR"), "COMEDOR"},
      {FieldDef::L("RESIDENCIA"), ""},  // always false
      {FieldDef::C("NUMSS", 14), "NUMSS"},
      {FieldDef::C("ASISTENCIA", 30), "ASISTENCIA"},
      {FieldDef::C("MODALIDAD", 40), ""},  // the record's modality labels
      {FieldDef::C("SUBMODALI", 40), ""},
  };
  return campos;
}

// The card's words for what the pupil row keeps as codes, after the fields above: the school year
// of ANO, the country of CODIGOPAIS, the street type of TIPOVIA and the enrolment type of OFLIB;
// then the whole domicile on one line. The templates print these, never the codes.
const QList<CampoFicha>& camposEnPalabras() {
  static const QList<CampoFicha> campos = {
      {FieldDef::C("CURSOACAD", 9), ""},    // "2026-2027"; blank without a year
      {FieldDef::C("NOMPAIS", 40), ""},     // PAIS of PAISES
      {FieldDef::C("NOMVIA", 20), ""},      // VIATIPO of VIASTIPO
      {FieldDef::C("NOMMATRIC", 30), ""},   // DESCRIPCIO of T_MATRIC
      {FieldDef::C("DOMICILIO", 200), ""},  // "CALLE DEL PEZ 14. 2 B."
  };
  return campos;
}

// The name a code table gives `codigo` in its field `nombre`; the code itself when the table
// does not hold it (a code typed before the table had it still prints something), blank for a
// blank code.
QString nombreDeCodigo(common::ContextoPrincipal& principal, const QString& tabla,
                       const QString& clave, const QString& codigo, const QString& nombre) {
  if (codigo.isEmpty()) return {};
  auto t = data::openTable(principal.Bases, data::kTavDatos, tabla);
  const QString encontrado = t->lookup(clave, codigo, nombre).toString().trimmed();
  return encontrado.isEmpty() ? codigo : encontrado;
}

// The values of camposEnPalabras() for the pupil row. The country: the name PAISES gives the code;
// for a code PAISES does not hold, the nation as the row names it (the code box follows it).
QVariantMap enPalabras(common::ContextoPrincipal& principal, const data::TableDataset& alumno) {
  const int ano = alumno.field(QStringLiteral("ANO"))->asInteger();
  const QString codigoPais = data::text(alumno, QStringLiteral("CODIGOPAIS")).trimmed();
  QString pais = nombreDeCodigo(principal, QStringLiteral("PAISES"), QStringLiteral("CODIGO"),
                                codigoPais, QStringLiteral("PAIS"));
  const QString nacion = data::text(alumno, QStringLiteral("NACION")).trimmed();
  if (pais == codigoPais && !nacion.isEmpty()) pais = nacion;
  const QString via = nombreDeCodigo(
      principal, QStringLiteral("VIASTIPO"), QStringLiteral("CODIGO"),
      data::text(alumno, QStringLiteral("TIPOVIA")).trimmed(), QStringLiteral("VIATIPO"));
  // The domicile as the mailing address composes it, but with the street type in words before
  // the street ("CALLE DEL PEZ"), as the rest of the card names what the row keeps as codes.
  PartesDomicilio domicilio =
      LeerDomicilio([&](const char* campo) { return data::text(alumno, QLatin1String(campo)); },
                    kDomicilioAlumno);
  domicilio.Direccion = QStringList{via, domicilio.Direccion}.join(QLatin1Char(' ')).trimmed();
  domicilio.TipoVia.clear();
  return {
      {QStringLiteral("CURSOACAD"), ano > 0 ? CursoAcademico(ano) : QString()},
      {QStringLiteral("NOMPAIS"), pais.left(40)},
      {QStringLiteral("NOMVIA"), via.left(20)},
      {QStringLiteral("NOMMATRIC"),
       nombreDeCodigo(principal, QStringLiteral("T_MATRIC"), QStringLiteral("TIPO"),
                      data::text(alumno, QStringLiteral("OFLIB")).trimmed(),
                      QStringLiteral("DESCRIPCIO"))
           .left(30)},
      {QStringLiteral("DOMICILIO"), DomicilioEnUnaLinea(domicilio).left(200)},
  };
}

// The kind of disability as the card prints it; a code not in the list is printed as it is.
QString textoDiscapacidad(const QString& codigo) {
  static const QStringList textos = {QStringLiteral("Auditiva"),
                                     QStringLiteral("Motora"),
                                     QStringLiteral("Visual"),
                                     QStringLiteral("Psíquica"),
                                     QStringLiteral("T. G. Personalidad"),
                                     QStringLiteral("Plurideficiencia"),
                                     QStringLiteral("Sobredotación Intelectual")};
  bool esNumero = false;
  const int n = codigo.trimmed().toInt(&esNumero);
  if (esNumero && n >= 1 && n <= textos.size()) return textos[n - 1];
  return codigo.trimmed();
}

// The rows of a subject table that belong to the pupil, in the dataset's order: each row's
// subject name from ASIGNOM ("" for a code it does not know), passed to `nombre`.
QStringList nombresDe(const data::TableDataset* tabla, const QString& expediente,
                      const data::TableDataset& asignom,
                      const std::function<QString(const QString&)>& nombre) {
  QStringList salida;
  if (!tabla || !tabla->isActive()) return salida;
  tabla->forEachRow([&] {
    if (data::text(*tabla, kExped).trimmed() != expediente) return true;
    const QString asignatura =
        asignom
            .lookup(QStringLiteral("COD"), data::text(*tabla, QStringLiteral("ASIG")).trimmed(),
                    QStringLiteral("ASIGNATURA"))
            .toString()
            .trimmed();
    const QString linea = nombre(asignatura);
    if (!linea.isNull()) salida << linea;
    return true;
  });
  return salida;
}


// The one index of the card's scratch tables.
QVector<dbf::TagDef> indiceExped() {
  dbf::TagDef t;
  t.name = t.expression = kExped;
  return {t};
}

// TempAlum of the workstation folder made anew with `campos`, and the pupil's row written in it:
// each field from its source, DISCAPA as the text of the disability code, RESIDENCIA false, then
// the values of `otros`.
void escribirTempAlum(common::ContextoPrincipal& principal, const data::TableDataset& alumno,
                      const QList<CampoFicha>& campos, const QVariantMap& otros) {
  QVector<FieldDef> defs;
  for (const CampoFicha& c : campos) defs << c.def;
  const QString ruta = data::createScratchTable(principal.Bases, data::kTavTerminal,
                                                QStringLiteral("TempAlum"), defs, indiceExped());
  auto tabla = dbf::Table::open(ruta);
  auto fila = tabla->blank();
  for (const CampoFicha& c : campos) {
    const QString origen = QString::fromLatin1(c.origen);
    if (origen.isEmpty()) continue;
    const data::Field* campo = alumno.field(origen);
    if (campo->isNull()) continue;  // a missing date stays blank, never the zero date
    if (c.def.type == dbf::FieldType::Character)
      fila.setValue(c.def.name, campo->asString().left(c.def.length));
    else
      fila.setValue(c.def.name, campo->value());
  }
  fila.setValue(QStringLiteral("DISCAPA"),
                textoDiscapacidad(data::text(alumno, QStringLiteral("DISCAPACID")).trimmed()));
  fila.setValue(QStringLiteral("RESIDENCIA"), false);
  for (auto it = otros.begin(); it != otros.end(); ++it) fila.setValue(it.key(), it.value());
  tabla->append(fila);
}

// The record book's TempAlum: the card's fields without the modality labels, with the official
// identification number after the record number when the variant prints it.
QList<CampoFicha> camposExpediente(bool conIdentificacion) {
  QList<CampoFicha> campos;
  for (const CampoFicha& c : camposFicha()) {
    if (c.def.name == QLatin1String("MODALIDAD") || c.def.name == QLatin1String("SUBMODALI"))
      continue;
    campos << c;
    if (conIdentificacion && c.def.name == kExped)
      campos << CampoFicha{FieldDef::C("N_IDENT_OF", 20), "ALFA5"};
  }
  return campos;
}

}  // namespace

void LlenarTablasFicha(common::ContextoPrincipal& principal, const DatosFichaAlumno& datos) {
  const data::TableDataset& alumno = *datos.alumnos;
  const QString expediente = data::text(alumno, kExped).trimmed();

  auto asignom = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                 QStringLiteral("COD"));
  // A subject whose code has no name still takes its line, blank.
  const QStringList asignaturas = nombresDe(
      datos.asignaturas, expediente, *asignom,
      [](const QString& nombre) { return nombre.isNull() ? QStringLiteral("") : nombre; });
  const data::TableDataset* pendientes = datos.pendientes;
  const QStringList nombresPendientes =
      nombresDe(pendientes, expediente, *asignom, [&](const QString& nombre) -> QString {
        if (nombre.isEmpty()) return {};  // a pending subject without a name is left out
        return nombre + QStringLiteral(" de ") +
               data::text(*pendientes, QStringLiteral("CURSO")).trimmed() + QStringLiteral("º");
      });

  const QString rutaAsig = data::createScratchTable(
      principal.Bases, data::kTavTerminal, QStringLiteral("TempAlu2"),
      {FieldDef::C(kExped, 6), FieldDef::C("ASIG", 40), FieldDef::C("ASIGPTES", 40)}, indiceExped());
  {
    auto tabla = dbf::Table::open(rutaAsig);
    const qsizetype filas = std::max(asignaturas.size(), nombresPendientes.size());
    for (qsizetype i = 0; i < filas; ++i) {
      auto fila = tabla->blank();
      fila.setValue(kExped, expediente);
      if (i < asignaturas.size()) fila.setValue(QStringLiteral("ASIG"), asignaturas[i].left(40));
      if (i < nombresPendientes.size())
        fila.setValue(QStringLiteral("ASIGPTES"), nombresPendientes[i].left(40));
      tabla->append(fila);
    }
  }

  QVariantMap otros = enPalabras(principal, alumno);
  otros.insert(QStringLiteral("MODALIDAD"), datos.modalidad.left(40));
  otros.insert(QStringLiteral("SUBMODALI"), datos.submodalidad.left(40));
  escribirTempAlum(principal, alumno, camposFicha() + camposEnPalabras(), otros);
}

void LlenarTempAlumExpediente(common::ContextoPrincipal& principal,
                              const data::TableDataset& alumnos, bool conIdentificacion) {
  escribirTempAlum(principal, alumnos, camposExpediente(conIdentificacion), {});
}

void ImprimirFichaAlumno(common::ContextoPrincipal& principal, const DatosFichaAlumno& datos,
                         const QString& plantilla) {
  LlenarTablasFicha(principal, datos);
  principal.Servicios().LanzarInforme(plantilla);
}

}  // namespace tav::pupils
