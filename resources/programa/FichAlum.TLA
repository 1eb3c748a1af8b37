<?xml version="1.0" encoding="UTF-8"?>
<report name="FichAlum.TLA" source="Alumno" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumno" database="TavTerminal" table="TempAlum" tag="EXPED"/>
  <dataset name="Asignaturas" database="TavTerminal" table="TempAlu2"/>
  <dataset name="Fotos" database="TavFotos" table="FOTOS" tag="EXPED" master="Alumno" masterFields="EXPED" detailFields="EXPED"/>
  <band kind="pageHeader" height="22">
    <field x="0" y="0" width="130" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="130" y="0.5" width="50" height="4.5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="9" width="180" height="8" text="Ficha del Alumno/a" size="14" bold="true" align="center"/>
    <line x="0" y="19" width="180" height="0" penWidth="0.4"/>
  </band>
  <band kind="detail" height="196">
    <label x="0" y="0" width="150" height="5.5" text="Datos personales" size="10.5" bold="true"/>
    <line x="0" y="5.8" width="150" height="0" penWidth="0.3"/>
    <label x="0" y="8" width="28" height="4.5" text="Alumno/a" size="9" bold="true"/>
    <expression x="29" y="8" width="118" height="4.5" text="ALLTRIM(NOMBRE) + ' ' + ALLTRIM(APELLIDO1) + ' ' + ALLTRIM(APELLIDO2)" size="9"/>
    <label x="0" y="13" width="28" height="4.5" text="Nº Expediente" size="9" bold="true"/>
    <field x="29" y="13" width="30" height="4.5" text="EXPED" size="9"/>
    <label x="62" y="13" width="16" height="4.5" text="D.N.I." size="9" bold="true"/>
    <field x="79" y="13" width="30" height="4.5" text="DNI" size="9"/>
    <label x="0" y="18" width="28" height="4.5" text="Sexo" size="9" bold="true"/>
    <expression x="29" y="18" width="30" height="4.5" text="IIF(SEXO = 'H', 'Hombre', IIF(SEXO = 'M', 'Mujer', ''))" size="9"/>
    <label x="62" y="18" width="16" height="4.5" text="F. nac." size="9" bold="true"/>
    <expression x="79" y="18" width="30" height="4.5" text="DTOC(FENAC)" size="9"/>
    <label x="0" y="23" width="28" height="4.5" text="Natural de" size="9" bold="true"/>
    <field x="29" y="23" width="55" height="4.5" text="NATDE" size="9"/>
    <label x="86" y="23" width="17" height="4.5" text="Provincia" size="9" bold="true"/>
    <field x="104" y="23" width="40" height="4.5" text="PROVNATDE" size="9"/>
    <label x="0" y="28" width="28" height="4.5" text="Nacionalidad" size="9" bold="true"/>
    <field x="29" y="28" width="55" height="4.5" text="NACION" size="9"/>
    <label x="86" y="28" width="17" height="4.5" text="País" size="9" bold="true"/>
    <field x="104" y="28" width="46" height="4.5" text="NOMPAIS" size="9"/>
    <image x="154" y="0" width="26" height="36" text="Fotos.FOTO" keepAspect="true" frame="top bottom left right" frameWidth="0.2"/>
    <label x="0" y="40" width="180" height="5.5" text="Matrícula" size="10.5" bold="true"/>
    <line x="0" y="45.8" width="180" height="0" penWidth="0.3"/>
    <label x="0" y="48" width="28" height="4.5" text="Curso escolar" size="9" bold="true"/>
    <field x="29" y="48" width="40" height="4.5" text="CURSOACAD" size="9"/>
    <label x="72" y="48" width="14" height="4.5" text="Nivel" size="9" bold="true"/>
    <field x="87" y="48" width="20" height="4.5" text="NIVEL" size="9"/>
    <label x="108" y="48" width="12" height="4.5" text="Curso" size="9" bold="true"/>
    <field x="121" y="48" width="10" height="4.5" text="CURSO" size="9"/>
    <label x="132" y="48" width="12" height="4.5" text="Grupo" size="9" bold="true"/>
    <field x="145" y="48" width="10" height="4.5" text="GRUPO" size="9"/>
    <label x="156" y="48" width="11" height="4.5" text="Turno" size="9" bold="true"/>
    <field x="168" y="48" width="12" height="4.5" text="TURNO" size="9"/>
    <label x="0" y="53" width="28" height="4.5" text="Modalidad" size="9" bold="true"/>
    <field x="29" y="53" width="80" height="4.5" text="MODALIDAD" size="9"/>
    <label x="112" y="53" width="14" height="4.5" text="Opción" size="9" bold="true"/>
    <field x="127" y="53" width="8" height="4.5" text="OPCION" size="9"/>
    <label x="138" y="53" width="14" height="4.5" text="Repite" size="9" bold="true"/>
    <expression x="153" y="53" width="15" height="4.5" text="IIF(REPITE,'Sí','No')" size="9"/>
    <field x="29" y="58" width="150" height="4.5" text="SUBMODALI" size="9"/>
    <label x="0" y="63" width="28" height="4.5" text="Fecha ingreso" size="9" bold="true"/>
    <expression x="29" y="63" width="30" height="4.5" text="DTOC(F_INGRESO)" size="9"/>
    <label x="62" y="63" width="34" height="4.5" text="Centro de procedencia" size="9" bold="true"/>
    <field x="97" y="63" width="83" height="4.5" text="CENTROPROC" size="9"/>
    <label x="0" y="68" width="28" height="4.5" text="Nº Seg. Social" size="9" bold="true"/>
    <field x="29" y="68" width="30" height="4.5" text="NUMSS" size="9"/>
    <label x="62" y="68" width="34" height="4.5" text="Asistencia sanitaria" size="9" bold="true"/>
    <field x="97" y="68" width="83" height="4.5" text="ASISTENCIA" size="9"/>
    <label x="0" y="75" width="180" height="5.5" text="Domicilio y familia" size="10.5" bold="true"/>
    <line x="0" y="80.8" width="180" height="0" penWidth="0.3"/>
    <label x="0" y="83" width="28" height="4.5" text="Dirección" size="9" bold="true"/>
    <field x="29" y="83" width="150" height="4.5" text="DOMICILIO" size="9"/>
    <label x="0" y="88" width="28" height="4.5" text="Localidad" size="9" bold="true"/>
    <field x="29" y="88" width="60" height="4.5" text="LOCALIDAD" size="9"/>
    <label x="90" y="88" width="8" height="4.5" text="CP" size="9" bold="true"/>
    <field x="99" y="88" width="14" height="4.5" text="CP" size="9"/>
    <label x="114" y="88" width="16" height="4.5" text="Provincia" size="9" bold="true"/>
    <field x="131" y="88" width="49" height="4.5" text="PROVINCIA" size="9"/>
    <label x="0" y="93" width="28" height="4.5" text="Teléfono" size="9" bold="true"/>
    <field x="29" y="93" width="30" height="4.5" text="TELEFONO" size="9"/>
    <label x="62" y="93" width="20" height="4.5" text="A.M.P.A." size="9" bold="true"/>
    <expression x="83" y="93" width="12" height="4.5" text="IIF(APA,'Sí','No')" size="9"/>
    <label x="0" y="98" width="28" height="4.5" text="Padre" size="9" bold="true"/>
    <expression x="29" y="98" width="70" height="4.5" text="ALLTRIM(NOMPADRE) + ' ' + ALLTRIM(APELLPADRE)" size="9"/>
    <label x="100" y="98" width="12" height="4.5" text="D.N.I." size="9" bold="true"/>
    <field x="113" y="98" width="20" height="4.5" text="DNIPADRE" size="9"/>
    <label x="134" y="98" width="10" height="4.5" text="Tfno." size="9" bold="true"/>
    <field x="145" y="98" width="35" height="4.5" text="TFNOPADRE" size="9"/>
    <label x="0" y="103" width="28" height="4.5" text="Profesión" size="9" bold="true"/>
    <field x="29" y="103" width="70" height="4.5" text="PROFPADRE" size="9"/>
    <label x="0" y="108" width="28" height="4.5" text="Madre" size="9" bold="true"/>
    <expression x="29" y="108" width="70" height="4.5" text="ALLTRIM(NOMMADRE) + ' ' + ALLTRIM(APELLMADRE)" size="9"/>
    <label x="100" y="108" width="12" height="4.5" text="D.N.I." size="9" bold="true"/>
    <field x="113" y="108" width="20" height="4.5" text="DNIMADRE" size="9"/>
    <label x="134" y="108" width="10" height="4.5" text="Tfno." size="9" bold="true"/>
    <field x="145" y="108" width="35" height="4.5" text="TFNOMADRE" size="9"/>
    <label x="0" y="113" width="28" height="4.5" text="Profesión" size="9" bold="true"/>
    <field x="29" y="113" width="70" height="4.5" text="PROFMADRE" size="9"/>
    <label x="0" y="118" width="28" height="4.5" text="Correo a" size="9" bold="true"/>
    <field x="29" y="118" width="150" height="4.5" text="CORREONOM" size="9"/>
    <expression x="29" y="123" width="150" height="4.5" text="ALLTRIM(CORREODOM) + '  ' + ALLTRIM(CORREOCP) + ' ' + ALLTRIM(CORREOLOC)" size="9"/>
    <label x="0" y="130" width="180" height="5.5" text="Servicios y necesidades educativas" size="10.5" bold="true"/>
    <line x="0" y="135.8" width="180" height="0" penWidth="0.3"/>
    <label x="0" y="138" width="28" height="4.5" text="Transporte" size="9" bold="true"/>
    <expression x="29" y="138" width="12" height="4.5" text="IIF(TRANSPORTE,'Sí','No')" size="9"/>
    <label x="42" y="138" width="14" height="4.5" text="Parada" size="9" bold="true"/>
    <field x="57" y="138" width="60" height="4.5" text="PARADA" size="9"/>
    <label x="120" y="138" width="18" height="4.5" text="Comedor" size="9" bold="true"/>
    <expression x="139" y="138" width="12" height="4.5" text="IIF(COMEDOR,'Sí','No')" size="9"/>
    <label x="0" y="143" width="28" height="4.5" text="A.C.N.E.E." size="9" bold="true"/>
    <expression x="29" y="143" width="12" height="4.5" text="IIF(ACNEE,'Sí','No')" size="9"/>
    <label x="42" y="143" width="24" height="4.5" text="Discapacidad" size="9" bold="true"/>
    <field x="67" y="143" width="60" height="4.5" text="DISCAPA" size="9"/>
    <label x="128" y="143" width="22" height="4.5" text="Diversificación" size="9" bold="true"/>
    <expression x="151" y="143" width="12" height="4.5" text="IIF(DIVERSIFIC,'Sí','No')" size="9"/>
    <label x="0" y="148" width="28" height="4.5" text="Evaluación psicop." size="9" bold="true"/>
    <expression x="29" y="148" width="22" height="4.5" text="DTOC(DATE_EVAL)" size="9"/>
    <field x="52" y="148" width="128" height="4.5" text="EVAL_PSICO" size="9"/>
    <label x="0" y="153" width="28" height="4.5" text="Compensatoria" size="9" bold="true"/>
    <expression x="29" y="153" width="12" height="4.5" text="IIF(ANCE,'Sí','No')" size="9"/>
    <field x="42" y="153" width="138" height="4.5" text="CAUSA_ANCE" size="9"/>
    <label x="0" y="158" width="28" height="4.5" text="Desfase curricular" size="9" bold="true"/>
    <expression x="29" y="158" width="12" height="4.5" text="IIF(DESFASE,'Sí','No')" size="9"/>
    <field x="42" y="158" width="138" height="4.5" text="CAUSA_DESF" size="9"/>
    <label x="0" y="163" width="28" height="4.5" text="Logopedia" size="9" bold="true"/>
    <expression x="29" y="163" width="12" height="4.5" text="IIF(LOGOPEDIA,'Sí','No')" size="9"/>
    <field x="42" y="163" width="138" height="4.5" text="CAUSA_LOGO" size="9"/>
    <label x="0" y="168" width="28" height="4.5" text="Minoría étnica" size="9" bold="true"/>
    <expression x="29" y="168" width="12" height="4.5" text="IIF(M_ETNICA,'Sí','No')" size="9"/>
    <label x="42" y="168" width="24" height="4.5" text="Inmigrante" size="9" bold="true"/>
    <expression x="67" y="168" width="12" height="4.5" text="IIF(INMIGRANTE,'Sí','No')" size="9"/>
    <label x="0" y="175" width="180" height="5.5" text="Observaciones" size="10.5" bold="true"/>
    <line x="0" y="180.8" width="180" height="0" penWidth="0.3"/>
    <field x="0" y="183" width="180" height="4.5" text="OBS1" size="9"/>
    <field x="0" y="188" width="180" height="4.5" text="OBS2" size="9"/>
  </band>
  <subdetail name="Materias" source="Asignaturas" masterFields="EXPED" detailFields="EXPED">
    <band kind="subDetailHeader" height="9">
    <label x="0" y="1" width="88" height="5.5" text="Asignaturas" size="10.5" bold="true"/>
    <label x="92" y="1" width="88" height="5.5" text="Asignaturas pendientes" size="10.5" bold="true"/>
    <line x="0" y="7.2" width="180" height="0" penWidth="0.3"/>
    </band>
    <band kind="subDetail" height="5">
    <field x="0" y="0.3" width="88" height="4.5" text="Asignaturas.ASIG" size="9"/>
    <field x="92" y="0.3" width="88" height="4.5" text="Asignaturas.ASIGPTES" size="9"/>
    </band>
  </subdetail>
  <band kind="pageFooter" height="8">
    <line x="0" y="1" width="180" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="180" height="5" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))" size="8" align="center"/>
  </band>
</report>
