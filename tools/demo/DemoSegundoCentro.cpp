/*
 * Builds the data folder of a second centre from rows of the first one, which is opened read-only.
 * The first centre's pupils are loaded into a sorted vector, and a plan of new pupils is made
 * whose pointers refer to rows of that vector, so it must not change until the rows are written.
 * The folder is then created and filled, prepared for its school year and given its centre name.
 * The rows in CENTROS and CONFIGUR come at the end, and an exception after the folder's creation
 * removes the folder and is passed on.
 */
#include "DemoSegundoCentro.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <optional>

#include "common/ClavesAlumno.h"
#include "common/Expedientes.h"
#include "common/TableSchema.h"
#include "core/Files.h"
#include "dbf/Table.h"
#include "shell/CursosEscolares.h"

namespace tav::demo {

namespace {

using core::IoError;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

QString u(const char* s) { return QString::fromUtf8(s); }

QString enCarpeta(const QString& carpeta, const QString& nombre) {
  const QString ruta = QDir(carpeta).filePath(nombre);
  // The name is looked up without regard to letter case, which matters on hosts where case counts.
  // If nothing is found the path comes back as asked, so that it can still be used to create the
  // file.
  const QString hallado = core::findFileNoCase(ruta);
  return hallado.isEmpty() ? ruta : hallado;
}

// The table `nombre` of `carpeta`, made from its definition when the folder has none yet.
std::unique_ptr<Table> abrirOCrear(const QString& carpeta, const QString& nombre,
                                   common::FolderKind tipo) {
  const QString ruta = enCarpeta(carpeta, nombre + QStringLiteral(".DBF"));
  if (!Table::exists(ruta)) {
    // The definitions are loaded the first time a table has to be created, and kept for later
    // calls.
    static const auto tablas = common::loadTableSchemas();
    const common::TableSchema* def = common::findTable(tablas, nombre, tipo);
    if (!def) throw IoError(u("No hay definición de la tabla %1.").arg(nombre));
    QDir().mkpath(carpeta);
    Table::create(ruta, def->def);
  }
  // Exclusive mode: the caller must let go of the table before anything else opens it.
  return Table::open(ruta, {OpenMode::Exclusive});
}

QString texto(const Record& r, const char* campo) {
  return r.value(QString::fromLatin1(campo)).toString().trimmed();
}

// The first centre's named pupils still at school, by record number (as numbers).
std::vector<Record> alumnosConNombre(const Table& alumnos) {
  // The map sorts by numeric value, so 9 comes before 10, which text order would reverse. The
  // choices by position made later depend on this order. When two rows carry the same number,
  // emplace keeps the first one read.
  std::map<qint64, Record> porNumero;
  for (std::uint32_t n = 1; n <= alumnos.recordCount(); ++n) {
    Record r = alumnos.read(n);
    // Left out are deleted rows, pupils with no first surname and those with something in BAJA.
    if (r.isDeleted() || texto(r, "APELLIDO1").isEmpty() || !texto(r, "BAJA").isEmpty()) continue;
    // The adults of the evening shift have no family enrolled elsewhere.
    if (texto(r, "TURNO") == u("N")) continue;
    const auto numero = common::NumeroExpediente(texto(r, "EXPED"));
    // A row whose EXPED yields no number is left out, so later code may take the number of any
    // returned pupil without checking.
    if (numero) porNumero.emplace(*numero, r);
  }
  std::vector<Record> out;
  for (auto& [numero, r] : porNumero) out.push_back(r);
  return out;
}

// The first payer row of a pupil, if any.
std::optional<Record> pagadorDe(const Table* pagador, const QString& exped) {
  // A null table means that the first centre has no PAGADOR; the pupil then counts as having no
  // payer.
  if (!pagador) return std::nullopt;
  for (std::uint32_t n = 1; n <= pagador->recordCount(); ++n) {
    Record r = pagador->read(n);
    if (!r.isDeleted() && texto(r, "EXPED") == exped) return r;
  }
  return std::nullopt;
}

// What a brother or sister shares with the first-centre pupil: surnames, parents, home, phones
// and family code.
const char* const kCamposFamilia[] = {
    "APELLIDO1", "APELLIDO2",  "NOMPADRE",  "APELLPADRE", "PROFPADRE", "TFNOPADRE",
    "NOMMADRE",  "APELLMADRE", "PROFMADRE", "TFNOMADRE",  "TIPOVIA",   "DIRECCION",
    "NUM_VIA",   "PISO",       "PUERTA",    "CP",         "LOCALIDAD", "PROVINCIA",
    "PAIS",      "TELEFONO",   "MOVIL",     "COD_FAMILIA"};

// The plan for one row of the new centre. The two pointers do not own their records, and the plan
// sets at most one of them. With both null the pupil gets surnames and an address of its own. With
// mismo set, only exped is read from the other members, because the rest comes from the copied
// row.
struct Nuevo {
  QString exped, nombre, sexo, nivel, curso, grupo;
  int edad = 8;
  QString dni;                      // empty: the stand-in of the keys routine
  const Record* familia = nullptr;  // first-centre sibling
  const Record* mismo = nullptr;    // the same pupil in the first centre
};

}  // namespace

SegundoCentro EscribirSegundoCentro(const core::InstallRoot& raiz, const OpcionesSegundoCentro& o) {
  SegundoCentro r;
  r.idCentro = o.idCentro;
  r.ano = o.ano;
  r.rutaDatos = o.rutaDatos.isEmpty() ? QStringLiteral("C:\\TAV\\%1%2").arg(o.idCentro).arg(o.ano)
                                      : o.rutaDatos;
  // Two forms of one path are kept: rutaDatos is what CONFIGUR stores, while carpeta is the host
  // path used for each file operation here.
  r.carpeta = QDir::cleanPath(raiz.hostPath(r.rutaDatos, core::InstallRoot::Parents::Create));

  // Read the first centre before anything is written.
  auto alumnosA =
      Table::open(enCarpeta(o.primerCentro, QStringLiteral("ALUMNOS.DBF")), {OpenMode::ReadOnly});
  const std::vector<Record> a = alumnosConNombre(*alumnosA);
  // The choices below use positions 0, 1, 2 and the last but one. With exactly four pupils,
  // position 2 serves both as the clash and as the family of the third sibling.
  if (a.size() < 4)
    throw IoError(u("El primer centro necesita al menos cuatro alumnos con nombre."));
  const QString rutaPagadorA = enCarpeta(o.primerCentro, QStringLiteral("PAGADOR.DBF"));
  std::unique_ptr<Table> pagadorA;
  if (Table::exists(rutaPagadorA)) pagadorA = Table::open(rutaPagadorA, {OpenMode::ReadOnly});
  // The vector is in ascending order, so its last pupil has the highest number of those kept.
  const qint64 mayorA = *common::NumeroExpediente(texto(a.back(), "EXPED"));

  // Siblings of the first two pupils and of the last but one; a clash with the third; the same
  // pupil as the last one with a DNI; three pupils of the centre's own.
  const Record& choque = a[2];
  // The pupil copied over is one with a document number, so that DNI and name tell him.
  auto conDni = std::find_if(a.rbegin(), a.rend(),
                             [](const Record& x) { return !texto(x, "DNI").isEmpty(); });
  // The search runs from the end, so this is the highest-numbered pupil with a DNI, or simply the
  // last pupil when nobody has one.
  const Record& mismo = conDni == a.rend() ? a.back() : *conDni;
  const Record& tercerHermano = a[a.size() - 2];
  // New numbers start 101 above that highest one, clear of the pupils listed in a. If it is 250,
  // CARMEN gets 351, TOMÁS 352 and PILAR 353; AITOR and the copied pupil take none, so ÚRSULA gets
  // 354. Braced initialisers are evaluated from left to right, which makes this order certain.
  qint64 siguiente = mayorA + 101;
  auto numero = [&siguiente] { return QString::number(siguiente++); };
  std::vector<Nuevo> nuevos = {
      {numero(), u("CARMEN"), u("M"), u("EP"), u("3"), u("A"), 8, {}, &a[0], nullptr},
      {numero(), u("TOMÁS"), u("H"), u("EP"), u("5"), u("A"), 10, {}, &a[1], nullptr},
      {numero(), u("PILAR"), u("M"), u("EP"), u("6"), u("B"), 11, {}, &tercerHermano, nullptr},
      {texto(choque, "EXPED"), u("AITOR"), u("H"), u("EP"), u("4"), u("A"), 9, u("71234567K"),
       nullptr, nullptr},
      {texto(mismo, "EXPED"), {}, {}, {}, {}, {}, 0, {}, nullptr, &mismo},
      {numero(), u("ÚRSULA"), u("M"), u("EP"), u("1"), u("A"), 6, {}, nullptr, nullptr},
      {numero(), u("BRUNO"), u("H"), u("EP"), u("2"), u("B"), 7, {}, nullptr, nullptr},
      {numero(), u("ESTÍBALIZ"), u("M"), u("EP"), u("4"), u("B"), 9, {}, nullptr, nullptr},
  };
  const char* const apellidosPropios[][2] = {{"ARRIETA", "OLAIZOLA"},
                                             {"QUINTANA", "BARRIOS"},
                                             {"VILLALBA", "CUESTA"},
                                             {"ECHEVARRÍA", "SOLÍS"}};

  // This compares addresses: both references name the same element when the third pupil is the
  // last one with a DNI. One number cannot stand for a clash and for the same person, so the run
  // stops here, before an old folder is removed.
  if (&mismo == &choque) throw IoError(u("El primer centro necesita más alumnos con DNI."));
  // Removal comes before the existence test, so the test also catches a folder that could not be
  // fully removed. Both lines must stay outside the try: its handler deletes the folder, and would
  // otherwise destroy one that was merely refused.
  if (o.reemplazar) QDir(r.carpeta).removeRecursively();
  if (QFileInfo::exists(r.carpeta)) throw IoError(u("Ya existe la carpeta %1.").arg(r.carpeta));
  const QString dbrefer = enCarpeta(o.programa, QStringLiteral("dbrefer"));
  shell::CrearCursoVacio(dbrefer, r.carpeta);
  try {
    {
      // The block holds these tables in exclusive mode and closes them at its end, before
      // PrepararCarpetaCurso works on the same folder.
      auto alumnos =
          Table::open(enCarpeta(r.carpeta, QStringLiteral("ALUMNOS.DBF")), {OpenMode::Exclusive});
      auto alumasg =
          Table::open(enCarpeta(r.carpeta, QStringLiteral("ALUMASG.DBF")), {OpenMode::Exclusive});
      auto pagador =
          Table::open(enCarpeta(r.carpeta, QStringLiteral("PAGADOR.DBF")), {OpenMode::Exclusive});
      const QString fotosCarpeta = enCarpeta(r.carpeta, QStringLiteral("Fotos"));
      auto fotos =
          Table::open(enCarpeta(fotosCarpeta, QStringLiteral("FOTOS.DBF")), {OpenMode::Exclusive});
      // Counts the pupils that get surnames of their own; siblings and the copied pupil do not
      // move it. It picks the surname pair and also varies the telephone and the month of birth.
      int propio = 0;
      for (const Nuevo& n : nuevos) {
        Record fila = alumnos.get()->blank();
        if (n.mismo) {
          // The pupil copied over: the whole row, then this centre's enrolment.
          for (int i = 0; i < alumnosA->fields().size(); ++i) {
            // Fields are matched by name, because the two tables need not have the same columns in
            // the same order; a column that is missing here is skipped.
            const QString campo = alumnosA->fields()[i].name;
            if (alumnos->fieldIndex(campo) >= 0) fila.setValue(campo, n.mismo->value(i));
          }
        } else {
          fila.setValue(QStringLiteral("NOMBRE"), n.nombre);
          fila.setValue(QStringLiteral("SEXO"), n.sexo);
          if (n.familia) {
            for (const char* campo : kCamposFamilia)
              fila.setValue(QString::fromLatin1(campo),
                            n.familia->value(QString::fromLatin1(campo)));
          } else {
            // The index is used before it is increased: AITOR takes pair 0, ARRIETA OLAIZOLA, and
            // propio is already 1 when his telephone is made, which therefore ends in 4007.
            const auto& ap = apellidosPropios[propio++ % std::size(apellidosPropios)];
            fila.setValue(QStringLiteral("APELLIDO1"), u(ap[0]));
            fila.setValue(QStringLiteral("APELLIDO2"), u(ap[1]));
            fila.setValue(QStringLiteral("DIRECCION"), u("CALLE DE LA LUNA"));
            fila.setValue(QStringLiteral("LOCALIDAD"), u("GETAFE"));
            fila.setValue(QStringLiteral("CP"), u("28901"));
            fila.setValue(QStringLiteral("TELEFONO"),
                          QStringLiteral("91695%1").arg(4000 + propio * 7));
          }
          fila.setValue(QStringLiteral("DNI"), n.dni);
          fila.setValue(QStringLiteral("TIPODOC"), u("1"));
          // The year comes from the age, and the month is March plus propio, so propio must stay
          // below 10 for a valid date. For 2026, TOMÁS, aged 10, is born on 12 March 2016 and
          // enters on 8 September 2022, the year he turns six, which agrees with CURSO 5 in 2026.
          fila.setValue(QStringLiteral("FENAC"), QDate(o.ano - n.edad, 3 + propio, 12));
          fila.setValue(QStringLiteral("NACION"), u("ESPAÑA"));
          fila.setValue(QStringLiteral("F_INGRESO"), QDate(o.ano - n.edad + 6, 9, 8));
        }
        fila.setValue(QStringLiteral("EXPED"), n.exped);
        // The copied pupil keeps the shift, level, year and group that came with the row.
        if (!n.mismo) {
          fila.setValue(QStringLiteral("TURNO"), u("D"));
          fila.setValue(QStringLiteral("NIVEL"), n.nivel);
          fila.setValue(QStringLiteral("CURSO"), n.curso);
          fila.setValue(QStringLiteral("GRUPO"), n.grupo);
          fila.setValue(QStringLiteral("OPCION"), u("A"));
        }
        // Set for the copied pupil too, replacing the year and enrolment date brought from the
        // first centre. The null BAJA marks the pupil as still at school.
        fila.setValue(QStringLiteral("ANO"), o.ano);
        fila.setValue(QStringLiteral("BAJA"), QVariant());
        fila.setValue(QStringLiteral("F_MATRICUL"), QDate(o.ano, 7, 3));
        // The routine sees nothing but this row, so it must run after the last field is set and
        // before the append.
        common::EscribeClavesAlumno(fila);
        alumnos->append(fila);

        for (const char* asig : {"LCL", "MAT", "ING"}) {
          Record s = alumasg->blank();
          s.setValue(QStringLiteral("EXPED"), n.exped);
          s.setValue(QStringLiteral("ASIG"), u(asig));
          s.setValue(QStringLiteral("TIPO"), u("C"));
          s.setValue(QStringLiteral("DIV"), u("#"));
          alumasg->append(s);
        }
        // A sibling pays from the family's account, so the payer rows meet too.
        if (n.familia) {
          // Nothing is written when the first centre has no payer table or the family has no row
          // in it.
          if (auto pa = pagadorDe(pagadorA.get(), texto(*n.familia, "EXPED"))) {
            Record pg = pagador->blank();
            for (int i = 0; i < pagadorA->fields().size(); ++i) {
              const QString campo = pagadorA->fields()[i].name;
              if (pagador->fieldIndex(campo) >= 0) pg.setValue(campo, pa->value(i));
            }
            // Must follow the copying loop, which has just put the first-centre pupil's number in
            // this field.
            pg.setValue(QStringLiteral("EXPED"), n.exped);
            pagador->append(pg);
          }
        }
        Record foto = fotos->blank();
        foto.setValue(QStringLiteral("EXPED"), n.exped);
        fotos->append(foto);

        r.expedientes << n.exped;
        if (n.familia) {
          // Both lists grow together, and only here, which keeps their positions paired.
          r.hermanos << n.exped;
          r.hermanosDe << texto(*n.familia, "EXPED");
        }
      }
    }
    r.expedienteChoque = texto(choque, "EXPED");
    r.expedienteMismoAlumno = texto(mismo, "EXPED");
    shell::PrepararCarpetaCurso(r.carpeta, o.ano);
    {
      auto centro =
          Table::open(enCarpeta(r.carpeta, QStringLiteral("CENTRO.DBF")), {OpenMode::Exclusive});
      for (std::uint32_t n = 1; n <= centro->recordCount(); ++n) {
        Record c = centro->read(n);
        if (c.isDeleted()) continue;
        centro->lockRecord(n);
        c.setValue(QStringLiteral("NOMBRE"), u("CEIP Ramón y Cajal"));
        c.setValue(QStringLiteral("CIUDAD"), u("Getafe"));
        c.setValue(QStringLiteral("PROVINCIA"), u("Madrid"));
        centro->update(c);
        centro->unlockRecord(n);
      }
    }

    // Registered last: until here the installation does not know the centre.
    {
      auto centros =
          abrirOCrear(o.programa, QStringLiteral("CENTROS"), common::FolderKind::Program);
      bool hay = false;
      for (std::uint32_t n = 1; n <= centros->recordCount() && !hay; ++n) {
        const Record c = centros->read(n);
        // An earlier run may already have registered the centre; its row is then kept and no
        // second one is added.
        hay = !c.isDeleted() && texto(c, "ID_CENTRO") == o.idCentro;
      }
      if (!hay) {
        Record c = centros->blank();
        c.setValue(QStringLiteral("ID_CENTRO"), o.idCentro);
        c.setValue(QStringLiteral("NOMBRE"), u("CEIP Ramón y Cajal"));
        centros->append(c);
      }
    }
    {
      auto configur =
          abrirOCrear(o.terminal, QStringLiteral("CONFIGUR"), common::FolderKind::Workstation);
      Record c = configur->blank();
      c.setValue(QStringLiteral("ANO"), o.ano);
      c.setValue(QStringLiteral("ID_CENTRO"), o.idCentro);
      // Derived from the two fields above, so it has to be worked out again if either of them
      // changes.
      c.setValue(QStringLiteral("ANO_CENTRO"), shell::AnoCentro(o.ano, o.idCentro));
      c.setValue(QStringLiteral("PATHDATOS"), r.rutaDatos);
      c.setValue(QStringLiteral("ACTUAL"), false);
      c.setValue(QStringLiteral("DIAINICIO"), QDate(o.ano, 9, 8));
      c.setValue(QStringLiteral("DIAFINAL"), QDate(o.ano + 1, 6, 19));
      configur->append(c);
    }
  } catch (...) {
    // The tables opened inside the try are already closed by stack unwinding, so their files can
    // be deleted. The bare throw keeps the original exception type for the caller.
    QDir(r.carpeta).removeRecursively();
    throw;
  }
  return r;
}

}  // namespace tav::demo
