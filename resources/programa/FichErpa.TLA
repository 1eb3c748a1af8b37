<?xml version="1.0" encoding="UTF-8"?>
<report name="FichErpa.TLA" source="Alumno" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumno" database="TavTerminal" table="TempAlum" tag="EXPED"/>
  <dataset name="Asignaturas" database="TavTerminal" table="TempAlu2"/>
  <dataset name="Fotos" database="TavFotos" table="FOTOS" tag="EXPED" master="Alumno" masterFields="EXPED" detailFields="EXPED"/>
  <band kind="detail" height="250">
    <rectangle x="0" y="0" width="180" height="250" penWidth="0.6"/>
    <field x="5" y="8" width="170" height="7" text="Centro.NOMBRE" size="14" bold="true" align="center"/>
    <expression x="5" y="16" width="170" height="4.5" text="ALLTRIM(Centro.DIRECCION) + '  ' + ALLTRIM(Centro.DP) + ' ' + ALLTRIM(Centro.CIUDAD)" size="9" align="center"/>
    <line x="20" y="26" width="140" height="0" penWidth="0.3"/>
    <label x="5" y="40" width="170" height="10" text="EXPEDIENTE ACADÉMICO DEL ALUMNO/A" size="18" bold="true" align="center"/>
    <expression x="5" y="56" width="170" height="7" text="'Nº de expediente: ' + ALLTRIM(EXPED)" size="14" bold="true" align="center"/>
    <image x="77" y="70" width="26" height="36" text="Fotos.FOTO" keepAspect="true"/>
    <expression x="5" y="112" width="170" height="9" text="ALLTRIM(APELLIDO1) + ' ' + ALLTRIM(APELLIDO2) + ', ' + ALLTRIM(NOMBRE)" size="16" bold="true" align="center"/>
    <label x="15" y="132" width="45" height="5" text="D.N.I." size="10" bold="true"/>
    <field x="62" y="132" width="108" height="5" text="DNI" size="10"/>
    <label x="15" y="138.5" width="45" height="5" text="Fecha de nacimiento" size="10" bold="true"/>
    <expression x="62" y="138.5" width="108" height="5" text="DTOC(FENAC)" size="10"/>
    <label x="15" y="145.0" width="45" height="5" text="Natural de" size="10" bold="true"/>
    <expression x="62" y="145.0" width="108" height="5" text="ALLTRIM(NATDE) + IIF(ALLTRIM(PROVNATDE) = '', '', '  (' + ALLTRIM(PROVNATDE) + ')')" size="10"/>
    <label x="15" y="151.5" width="45" height="5" text="Nacionalidad" size="10" bold="true"/>
    <field x="62" y="151.5" width="108" height="5" text="NACION" size="10"/>
    <label x="15" y="158.0" width="45" height="5" text="Fecha de ingreso" size="10" bold="true"/>
    <expression x="62" y="158.0" width="108" height="5" text="DTOC(F_INGRESO)" size="10"/>
    <label x="15" y="164.5" width="45" height="5" text="Centro de procedencia" size="10" bold="true"/>
    <field x="62" y="164.5" width="108" height="5" text="CENTROPROC" size="10"/>
    <label x="15" y="171.0" width="45" height="5" text="Curso escolar" size="10" bold="true"/>
    <field x="62" y="171.0" width="108" height="5" text="CURSOACAD" size="10"/>
    <label x="15" y="177.5" width="45" height="5" text="Nivel, curso y grupo" size="10" bold="true"/>
    <expression x="62" y="177.5" width="108" height="5" text="ALLTRIM(NIVEL) + '  ' + ALLTRIM(CURSO) + 'º  ' + ALLTRIM(GRUPO)" size="10"/>
    <label x="15" y="184.0" width="45" height="5" text="Modalidad" size="10" bold="true"/>
    <field x="62" y="184.0" width="108" height="5" text="MODALIDAD" size="10"/>
    <field x="62" y="190.5" width="108" height="5" text="SUBMODALI" size="10"/>
    <label x="15" y="197.0" width="45" height="5" text="Matrícula" size="10" bold="true"/>
    <field x="62" y="197.0" width="108" height="5" text="NOMMATRIC" size="10"/>
    <label x="15" y="203.5" width="45" height="5" text="Domicilio" size="10" bold="true"/>
    <field x="62" y="203.5" width="108" height="5" text="DOMICILIO" size="10"/>
    <label x="15" y="210.0" width="45" height="5" text="Localidad" size="10" bold="true"/>
    <expression x="62" y="210.0" width="108" height="5" text="ALLTRIM(CP) + ' ' + ALLTRIM(LOCALIDAD) + IIF(ALLTRIM(PROVINCIA) = '', '', '  (' + ALLTRIM(PROVINCIA) + ')')" size="10"/>
    <label x="15" y="216.5" width="45" height="5" text="Teléfono" size="10" bold="true"/>
    <field x="62" y="216.5" width="108" height="5" text="TELEFONO" size="10"/>
    <label x="15" y="223.0" width="45" height="5" text="Padre" size="10" bold="true"/>
    <expression x="62" y="223.0" width="108" height="5" text="ALLTRIM(NOMPADRE) + ' ' + ALLTRIM(APELLPADRE)" size="10"/>
    <label x="15" y="229.5" width="45" height="5" text="Madre" size="10" bold="true"/>
    <expression x="62" y="229.5" width="108" height="5" text="ALLTRIM(NOMMADRE) + ' ' + ALLTRIM(APELLMADRE)" size="10"/>
  </band>
</report>
