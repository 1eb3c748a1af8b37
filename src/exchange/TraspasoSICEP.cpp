/*
 * Builds the SICEP text file in two stages that share a working table. MapearAlumnos walks the
 * pupils still enrolled and adds one working row for each, where Llenar sets the columns through
 * FilaSICEP, either copied or turned into codes. EscribirFicheroSICEP then walks the working
 * table, turns each row into text with LineasSICEP and writes the file in one go. The mapping
 * therefore has to be complete before the file is written. Values stay as table fields until the
 * second stage, which is where dates are formatted and separators replaced.
 */
#include "exchange/TraspasoSICEP.h"

#include <QDate>
#include <array>
#include <utility>

#include "core/CodePage.h"
#include "core/Files.h"
#include "core/PrivateFiles.h"
#include "data/Condition.h"
#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::exchange {

using data::TableDataset;

// The order of this list is the order of the columns in the file, and LineasSICEP breaks the line
// by position, so adding or moving a name shifts all that follow and may move the break. Each name
// must also be a field of the working table. The list is built once, on the first call.
const QStringList& CamposSICEP() {
  static const QStringList campos = {
      QStringLiteral("NOMBRE"), QStringLiteral("APELLIDO1"), QStringLiteral("APELLIDO2"),
      QStringLiteral("SEXO"), QStringLiteral("TIPDOCINDENT"), QStringLiteral("N_DOCUMENTO"),
      QStringLiteral("FECHA_NAC"), QStringLiteral("LIBRO_ESSOLAR"), QStringLiteral("NACIONALIDAD"),
      QStringLiteral("PAIS_NACIMTO"), QStringLiteral("PROVIN_NACMTO"),
      QStringLiteral("MUNICIP_NACIMTO"), QStringLiteral("REGION_NO_ESP"),
      QStringLiteral("MINORIA_ETNICA"), QStringLiteral("DOMI_PROVIN"),
      QStringLiteral("DOMI_MUNICIP"), QStringLiteral("DOMI_TIPO_VIA"),
      QStringLiteral("DOMI_DOMICILIO"), QStringLiteral("DOMI_NUM"), QStringLiteral("DOMI_ESCALERA"),
      QStringLiteral("DOMI_PISO"), QStringLiteral("DOMI_LETRA"), QStringLiteral("DOMI_COD_POST"),
      QStringLiteral("DOMI_TFNO_1"), QStringLiteral("DOMI_TFNO_2"), QStringLiteral("CORREO_ELEC"),
      QStringLiteral("PADRE_T_TIPDOC"), QStringLiteral("PADRE_T_NUMDOC"),
      QStringLiteral("PADRE_T_NOMBRE"), QStringLiteral("PADRE_T_APELL_1"),
      QStringLiteral("PADRE_T_APELL_2"), QStringLiteral("PADRE_T_NACIONALID"),
      QStringLiteral("PADRE_T_EMAIL"), QStringLiteral("PADRE_T_TFNO_1"),
      QStringLiteral("PADRE_T_TFNO_2"), QStringLiteral("PADRE_T_PROVIN"),
      QStringLiteral("PADRE_T_MUNICIP"), QStringLiteral("PADRE_T_TIPO_VIA"),
      QStringLiteral("PADRE_T_DOMICILIO"), QStringLiteral("PADRE_T_NUM"),
      QStringLiteral("PADRE_T_ESCAL"), QStringLiteral("PADRE_T_PISO"),
      QStringLiteral("PADRE_T_LETRA"), QStringLiteral("PADRE_T_COD_POST"),
      QStringLiteral("MADRE_TIP_DOC"), QStringLiteral("MADRE_NUMDOC"),
      QStringLiteral("MADRE_NOMBRE"), QStringLiteral("MADRE_APELL1"),
      QStringLiteral("MADRE_APELL2"), QStringLiteral("MADRE_NACIONALID"),
      QStringLiteral("MADRE_EMAIL"), QStringLiteral("MADRE_TFNO_1"), QStringLiteral("MADRE_TFNO_2"),
      QStringLiteral("MADRE_PROVIN"), QStringLiteral("MADRE_MUNICIP"),
      QStringLiteral("MADRE_TIPO_VIA"), QStringLiteral("MADRE_DOMICILIO"),
      QStringLiteral("MADRE_NUM"), QStringLiteral("MADRE_ESCAL"), QStringLiteral("MADRE_PISO"),
      QStringLiteral("MADRE_LETRA"), QStringLiteral("MADRE_COD_POST"),
      QStringLiteral("FECHA_MATRIC"), QStringLiteral("MATRI_NIVEL_ENS"),
      QStringLiteral("MATRI_PERFIL"), QStringLiteral("MATRI_MODELO"), QStringLiteral("MATRI_CURSO"),
      QStringLiteral("MATRI_TURNO"), QStringLiteral("MATRI_LETRA_ACTUAL"),
      QStringLiteral("TIPO_MATRICULA"), QStringLiteral("ORIG_MATRICULA"),
      QStringLiteral("REPETIDOR"), QStringLiteral("BECA_LIBROS"), QStringLiteral("BECA_COMEDOR"),
      QStringLiteral("ALUMNO_NCE"), QStringLiteral("NCE_AULA_ENLACE"),
      QStringLiteral("NCE_NIVEL_BAJO_ESP"), QStringLiteral("NCE_DESFASE_CURRIC"),
      QStringLiteral("RECIBE_APOYO"), QStringLiteral("ALUMNO_NEE"), QStringLiteral("RMI"),
      QStringLiteral("ED_ESPEC_TERMINA_CURSO"), QStringLiteral("ED_ESPEC_PREVIS_SALIDA"),
      QStringLiteral("FECHA_BAJA"), QStringLiteral("OBS_BAJA"), QStringLiteral("REG2_NEE_DEFIC"),
  };
  return campos;
}

namespace {

// A field's value as the file and the codes read it: dates dd/mm/yyyy (never the machine's
// format), text without the blanks that pad it to its width.
QString Texto(const data::Field* f) {
  // An empty or invalid date gives an empty text. In Qt's format MM is the month, while mm would
  // be minutes: 5 March 2010 comes out as 05/03/2010.
  if (f->type() == dbf::FieldType::Date) {
    const QDate d = f->asDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  }
  // Only the blanks at the end are removed here; callers that use the value as a key or a name to
  // look up trim both ends themselves.
  QString s = f->asString();
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// Both surnames are kept in one field: the first word is the first surname, the rest (after the
// first blank) the second.
QPair<QString, QString> Apellidos(const QString& apellidos) {
  // "UNO  DOS TRES" gives "UNO" and "DOS TRES": the second trim takes away any extra blank between
  // the two. A single word leaves the second surname empty, and an empty field leaves both empty.
  const QString a = apellidos.trimmed();
  const qsizetype blanco = a.indexOf(QLatin1Char(' '));
  if (blanco < 0) return {a, QString()};
  return {a.left(blanco), a.mid(blanco + 1).trimmed()};
}

// Reads from the current row of the pupils and writes to the current row of the working table. It
// remembers no row itself, so one object serves the whole walk, provided the caller has moved the
// pupils' cursor and opened the working row with append.
class FilaSICEP {
 public:
  FilaSICEP(const TablasSICEP& t, QStringList& avisos) : t_(t), avisos_(avisos) {}

  QString De(const char* campo) const {
    return Texto(t_.alumnos.field(QString::fromLatin1(campo)));
  }
  void Pon(const char* campo, const QString& valor) {
    t_.trabajo.field(QString::fromLatin1(campo))->setValue(valor);
  }
  // Hands over the field's own value instead of the text from Texto, so no date is turned into a
  // string and read back on the way; the formatting is left to LineasSICEP.
  void PonFecha(const char* campo, const char* origen) {
    t_.trabajo.field(QString::fromLatin1(campo))
        ->setValue(t_.alumnos.field(QString::fromLatin1(origen))->value());
  }
  void Copia(const char* campo, const char* origen) { Pon(campo, De(origen)); }

  // The province code of the name in `origen`; a name that matches nothing is reported.
  QString Provincia(const char* origen, const QString& quien) {
    // An empty name gives an empty code without a warning, as there is nothing to correct. For an
    // unknown name the column is also left empty, and the warning carries the pupil's number and
    // whose province it was.
    const QString nombre = De(origen).trimmed();
    const QString codigo = CodigoProvincia(nombre);
    if (codigo.isEmpty() && !nombre.isEmpty())
      avisos_ << QStringLiteral("Exp. nº %1 (%2): provincia desconocida \"%3\"")
                     .arg(De("EXPED").trimmed(), quien, nombre);
    return codigo;
  }
  // Unlike Provincia, this adds no warning of its own.
  QString TipoVia(const char* origen) { return CodigoTipoVia(t_.viasTipo2, De(origen).trimmed()); }

 private:
  // Both are references to what the caller owns and must outlive this object.
  const TablasSICEP& t_;
  QStringList& avisos_;
};

// The columns of one parent in the pupil's row and in the file, whose names for the father and
// for the mother follow no single pattern.
struct ColumnasTutor {
  const char* quien;  // in the warning of an unknown province
  // These need some treatment before they reach the file: surnames are split, the form of address
  // is joined to the name, and province and street type become codes.
  const char *apellidos, *nombre, *tratamiento, *provincia, *tipoVia;  // of ALUMNOS
  const char *tipoDoc, *nombreSICEP, *apellido1, *apellido2, *nacionalidad, *provinciaSICEP,
      *tipoViaSICEP;                                            // of the file
  // Copied unchanged by Copia. The size is fixed at nine, so a table with fewer pairs would
  // compile and leave null names at the end for Copia to look up.
  std::array<std::pair<const char*, const char*>, 9> copiadas;  // file column, ALUMNOS column
};

// clang-format off
const ColumnasTutor kPadre = {
    "padre", "APELLPADRE", "NOMPADRE", "P_TTO", "P_PROV", "P_TIPOVIA",
    "PADRE_T_TIPDOC", "PADRE_T_NOMBRE", "PADRE_T_APELL_1", "PADRE_T_APELL_2",
    "PADRE_T_NACIONALID", "PADRE_T_PROVIN", "PADRE_T_TIPO_VIA",
    {{{"PADRE_T_NUMDOC", "DNIPADRE"}, {"PADRE_T_EMAIL", "P_EMAIL"},
      {"PADRE_T_TFNO_1", "TFNOPADRE"}, {"PADRE_T_TFNO_2", "P_OTR_TFNO"},
      {"PADRE_T_DOMICILIO", "P_DIREC"}, {"PADRE_T_NUM", "P_NUMVIA"}, {"PADRE_T_PISO", "P_PISO"},
      {"PADRE_T_LETRA", "P_PUERTA"}, {"PADRE_T_COD_POST", "P_CP"}}}};

// The members are filled by position and nearly all are of the same type, so two names in the
// wrong order would compile and send data to the wrong column. The order must follow the
// declaration of ColumnasTutor.
const ColumnasTutor kMadre = {
    "madre", "APELLMADRE", "NOMMADRE", "M_TTO", "M_PROV", "M_TIPOVIA",
    "MADRE_TIP_DOC", "MADRE_NOMBRE", "MADRE_APELL1", "MADRE_APELL2",
    "MADRE_NACIONALID", "MADRE_PROVIN", "MADRE_TIPO_VIA",
    {{{"MADRE_NUMDOC", "DNIMADRE"}, {"MADRE_EMAIL", "M_EMAIL"},
      {"MADRE_TFNO_1", "TFNOMADRE"}, {"MADRE_TFNO_2", "M_OTR_TFNO"},
      {"MADRE_DOMICILIO", "M_DIREC"}, {"MADRE_NUM", "M_NUMVIA"}, {"MADRE_PISO", "M_PISO"},
      {"MADRE_LETRA", "M_PUERTA"}, {"MADRE_COD_POST", "M_CP"}}}};
// clang-format on

void Llenar(FilaSICEP& f, const TablasSICEP& t, const CodigosEstudios& estudios) {
  // When TTO is empty the joined text ends in a blank, which Texto drops as the file is written:
  // "ANA" with nothing after it comes out as "ANA". The parents' names below rely on the same.
  f.Pon("NOMBRE", f.De("NOMBRE") + QLatin1Char(' ') + f.De("TTO"));
  f.Copia("APELLIDO1", "APELLIDO1");
  f.Copia("APELLIDO2", "APELLIDO2");
  // Any value other than "H", an empty one included, gives "2".
  f.Pon("SEXO", f.De("SEXO") == QLatin1String("H") ? QStringLiteral("1") : QStringLiteral("2"));
  f.Pon("TIPDOCINDENT", CodigoTipoDocumento(f.De("TIPODOC")));
  f.Copia("N_DOCUMENTO", "DNI");
  f.PonFecha("FECHA_NAC", "FENAC");
  // One test on the country code decides both nationality and country of birth. A code that isn't
  // in t.espana leaves the two columns empty.
  const QString espanol =
      t.espana.contains(f.De("CODIGOPAIS").trimmed()) ? QStringLiteral("E") : QString();
  f.Pon("NACIONALIDAD", espanol);
  f.Pon("PAIS_NACIMTO", espanol);
  f.Pon("PROVIN_NACMTO", f.Provincia("PROVNATDE", QStringLiteral("nacimiento")));
  f.Pon("MINORIA_ETNICA", QStringLiteral("N"));
  // The first two digits of a Spanish postcode are its province, so 28013 gives 28. No name has to
  // be looked up here, unlike the province of birth and those of the parents.
  f.Pon("DOMI_PROVIN", f.De("CP").left(2));
  f.Pon("DOMI_TIPO_VIA", f.TipoVia("TIPOVIA"));
  f.Copia("DOMI_DOMICILIO", "DIRECCION");
  f.Copia("DOMI_NUM", "NUM_VIA");
  f.Copia("DOMI_PISO", "PISO");
  f.Copia("DOMI_LETRA", "PUERTA");
  f.Copia("DOMI_COD_POST", "CP");
  f.Copia("DOMI_TFNO_1", "TELEFONO");
  f.Copia("DOMI_TFNO_2", "MOVIL");
  f.Copia("CORREO_ELEC", "EMAIL");

  // Father and mother go through the same steps; only the column names differ. Their surnames
  // share one field and must be split, whereas the pupil's come in two. The document type and the
  // nationality are constants here, not read from the row.
  for (const ColumnasTutor& c : {kPadre, kMadre}) {
    const auto apellidos = Apellidos(f.De(c.apellidos));
    f.Pon(c.tipoDoc, QStringLiteral("1"));
    f.Pon(c.nombreSICEP, f.De(c.nombre) + QLatin1Char(' ') + f.De(c.tratamiento));
    f.Pon(c.apellido1, apellidos.first);
    f.Pon(c.apellido2, apellidos.second);
    f.Pon(c.nacionalidad, QStringLiteral("E"));
    f.Pon(c.provinciaSICEP, f.Provincia(c.provincia, QString::fromLatin1(c.quien)));
    f.Pon(c.tipoViaSICEP, f.TipoVia(c.tipoVia));
    for (const auto& [campo, origen] : c.copiadas) f.Copia(campo, origen);
  }

  f.PonFecha("FECHA_MATRIC", "F_MATRICUL");
  f.Pon("MATRI_NIVEL_ENS", CodigoEstudio(estudios, f.De("NIVEL")));
  // The one code goes into both the model and the shift columns.
  const QString regimen = CodigoRegimen(f.De("REGIMEN"));
  f.Pon("MATRI_MODELO", regimen);
  f.Pon("MATRI_TURNO", regimen);
  // The key is the level and the course run together without blanks, "ESO" and "1" giving "ESO1".
  // The lookup moves the cursor of t.nivCur and the course number is read from the row it found;
  // with no match the column is left empty.
  const QString nivCurso = f.De("NIVEL").trimmed() + f.De("CURSO").trimmed();
  f.Pon("MATRI_CURSO", t.nivCur.findKey(nivCurso)
                           ? Texto(t.nivCur.field(QStringLiteral("NUMCUR"))).trimmed()
                           : QString());
  f.Copia("MATRI_LETRA_ACTUAL", "GRUPO");
  f.Pon("TIPO_MATRICULA",
        f.De("OFLIB") == QLatin1String("OFICIAL") ? QStringLiteral("O") : QStringLiteral("C"));
  // Read as a logical value and written as a letter, since the file takes S or N.
  f.Pon("REPETIDOR", t.alumnos.field(QStringLiteral("REPITE"))->asBoolean() ? QStringLiteral("S")
                                                                            : QStringLiteral("N"));
}

// A value as SICEP can read it: ";" would start a new column and a line break a new line.
QString Limpio(const QString& valor, int& sustituidos) {
  // Most values have nothing to replace and go back as they came, without touching the count.
  if (!valor.contains(QLatin1Char(';')) && !valor.contains(QLatin1Char('\r')) &&
      !valor.contains(QLatin1Char('\n')))
    return valor;
  // Counts values, not characters: an address with three semicolons adds one.
  ++sustituidos;
  QString v = valor;
  // The pair goes first, so that a Windows line break becomes one blank; replacing the two
  // characters separately would leave two.
  v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  v.replace(QLatin1Char(';'), QLatin1Char(','));
  return v;
}

}  // namespace

void MapearAlumnos(const TablasSICEP& t, const CodigosEstudios& estudios,
                   const AvanceSICEP& avance, QStringList& avisos) {
  // Pupils who have left (any text in BAJA) get no row.
  t.alumnos.setFilter(data::Condition::equal(QStringLiteral("BAJA"), QString()));
  // Clears the filter on every way out, the exception below included. The dataset belongs to the
  // caller, who would otherwise go on seeing only part of the pupils.
  struct SinFiltro {
    TableDataset& alumnos;
    ~SinFiltro() { alumnos.clearFilter(); }
  } sinFiltro{t.alumnos};
  const int total = t.alumnos.recordCount();
  int hechos = 0;
  FilaSICEP fila(t, avisos);
  for (bool hay = t.alumnos.first(); hay && !t.alumnos.eof(); hay = t.alumnos.next()) {
    // Reports the pupils finished before this one, so the first call says 0; the call after the
    // loop completes the count. The callback may be empty.
    if (avance) avance(hechos, total);
    ++hechos;
    // Read before the try so that the error can name the pupil whatever fails inside it.
    const QString exped = fila.De("EXPED").trimmed();
    try {
      t.trabajo.append();
      Llenar(fila, t, estudios);
      t.trabajo.post();
    } catch (const std::exception&) {
      // A row left half filled is given up, so the working table isn't left in the middle of an
      // edit. The rows posted for earlier pupils stay there.
      if (t.trabajo.isEditing()) t.trabajo.cancel();
      // The first pupil that fails ends the whole mapping, and the caller receives that pupil's
      // number in place of the original exception.
      throw ErrorAlumnoSICEP(exped);
    }
  }
  if (avance) avance(total, total);
}

// Gives the text of the current row only; moving through the table is the caller's task.
// `sustituidos` is added to and not reset, so one counter can run over all the pupils.
QString LineasSICEP(const TableDataset& trabajo, int& sustituidos) {
  const QStringList& campos = CamposSICEP();
  QString lineas;
  for (int i = 0; i < campos.size(); ++i) {
    lineas += Limpio(Texto(trabajo.field(campos[i])), sustituidos) + QLatin1Char(';');
    // Each pupil takes two lines, and every value is followed by a semicolon, the last of a line
    // too. If five columns were split after the third, the result would be "a;b;c;", a line break,
    // "d;e;" and another line break. The index starts at 0, hence the minus one.
    if (i == kCamposPrimeraLinea - 1 || i == campos.size() - 1) lineas += QStringLiteral("\r\n");
  }
  return lineas;
}

// Returns how many values had a character replaced, so the caller can tell the user. The whole
// text is gathered in memory first, so an error while reading rows comes before the file is
// touched.
int EscribirFicheroSICEP(TableDataset& trabajo, const QString& ruta, const AvanceSICEP& avance) {
  const int total = trabajo.recordCount();
  int sustituidos = 0, hechos = 0;
  QString texto;
  for (bool hay = trabajo.first(); hay && !trabajo.eof(); hay = trabajo.next()) {
    if (avance) avance(hechos++, total);
    texto += LineasSICEP(trabajo, sustituidos);
  }
  if (avance) avance(total, total);

  // Every pupil's identity and address: owner-only, and whole or not at all.
  core::writePrivateFile(ruta, core::encode(core::CodePage::Cp1252, texto));
  return sustituidos;
}

}  // namespace tav::exchange
