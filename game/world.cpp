// The world of the adventure: the text table, the sixteen rooms, seven objects and five
// characters in their starting state, and the fifteen buttons of the game screen.
#include "game/game.h"

// Every text the player reads, by number. A '-' is a line break of the message window; the
// breaks keep lines at most 34 characters, so a '-' may fall inside a word. Trailing blanks
// before a '-' are shown and must stay.
void load_texts() {
  // clang-format off
  texts.at(0) = " GIOCA";
  texts.at(1) = "CONTINUA";
  texts.at(2) = " ESCI";
  texts.at(3) = "Sei sicuro di volere uscire?";
  texts.at(4) = "Si";
  texts.at(5) = "No";
  texts.at(6) = "Istruzioni/Storia";
  texts.at(7) = "Direzione Nord";
  texts.at(8) = "Uscita";
  texts.at(9) = "Direzione Ovest";
  texts.at(10) = "Mappa";
  texts.at(11) = "Direzione Est";
  texts.at(12) = "Salva partita";
  texts.at(13) = "Direzione Sud";
  texts.at(14) = "Carica Partita";
  texts.at(15) = "Prendi oggetto";
  texts.at(16) = "Usa oggetto";
  texts.at(17) = "Lascia oggetto";
  texts.at(18) = "Guarda";
  texts.at(19) = "Parla";
  texts.at(20) = "Aiuto sul gioco";
  texts.at(21) = "Scegli l'oggetto";
  texts.at(22) = "Non hai oggetti";
  texts.at(23) = "Vai a Nord";
  texts.at(24) = "Vai a Est";
  texts.at(25) = "Vai a Sud";
  texts.at(26) = "Vai a Ovest";
  texts.at(27) = "Prendo";
  texts.at(28) = "Uso";
  texts.at(29) = "Lascio";
  texts.at(30) = "Guardo";
  texts.at(31) = "Parlo";
  texts.at(32) = "Non puoi andare a Nord-";
  texts.at(33) = "Non puoi andare a Est-";
  texts.at(34) = "Non puoi andare a Sud-";
  texts.at(35) = "Non puoi andare a Ovest-";
  // Texts 36 to 73 are the rooms' descriptions and look texts, paired up by the table in
  // world_reset: room 0, for example, takes 36 as its description and 37 as its look text, and
  // room 12 takes 48 and 66, so the pairs are not always in numeric order.
  texts.at(36) = "Sei all'interno del capanno per-gli attrezzi.";
  texts.at(37) = "C'e'un armadio aperto con degli-arnesi misti! Ad est c'e'la porta  -da cui sono entrato.";
  texts.at(38) = "Non vedo niente di particolare!";
  texts.at(39) = "Vedo ";
  texts.at(40) = "Sei nello studio di Babbo Natale";
  texts.at(41) = "Babbo Natale e'seduto alla sua   -scrivania,e sembra in ansia per  -la sua patente.";
  texts.at(42) = "Ad ovest c'e' il capanno degli   -attrezzi e di fianco un laghetto.";
  texts.at(43) = "C'e'uno strano robot che sta     -pescando,ha un'aria molto triste.-Assomiglia a qualcuno, ma a chi?";
  texts.at(44) = "Sono all'interno della grotta,   -stranamente c'e' abbastanza luce.";
  texts.at(45) = "Sono davanti al giaciglio di un  -orso. Ad est vedo la galleria da -cui sono venuto.";
  // The blocked texts 46, 50 and 63 belong to rooms 0, 3 and 10, and end in '-' so that a
  // following line starts fresh; their opened counterparts are 100, 101 and 102.
  texts.at(46) = "La porta e' chiusa a chiave.-";
  texts.at(47) = "L'ingresso di una grotta profonda";
  texts.at(48) = "Sei nel cortile,dietro alla casa -di Babbo Natale.";
  texts.at(49) = "L'orso sta gustando il pesce     -mentre a sud c'e'il sentiero da  -cui sono venuto,a ovest continua -la grotta.";
  texts.at(50) = "C'e'un orso bianco che non mi    -lascia passare.-";
  texts.at(51) = "Sono nel giardino fiorito della  -casa di Babbo Natale.";
  texts.at(52) = "A sud c'e'la casa di Babbo Natale-mentre ad est il sentiero.";
  texts.at(53) = "Sono davanti al palo che indica  -il Polo Nord...brrr";
  texts.at(54) = "Sono all'incrocio di due sentieri-un sentiero per ogni direzione,ci-sono anche le impronte di un orso";
  texts.at(55) = "Sono in mezzo alla neve bianca,  -per fortuna che c'e'un sentiero!";
  texts.at(56) = "Il sentiero va ad ovest e ad est.";
  texts.at(57) = "Sono di fianco ad una grotta che -costeggia il sentiero.";
  texts.at(58) = "A Nord c'e'la grotta mentre ad   -ovest e a sud il sentiero.";
  texts.at(59) = "Sono in un'area desolata,fredda e-ghiacciata, che tristezza.";
  texts.at(60) = "L'unica uscita da questa marea di-neve e' a nord.";
  texts.at(61) = "Sono dentro l'affumicatoio,ad est-la porta d'ingresso.";
  texts.at(62) = "Davanti a me c'e' un camino ed un-tavolo pieno di pesce affumicato.";
  texts.at(63) = "La porta e' sprangata con assi,e'-impossibile aprirla.-";
  texts.at(64) = "Nella radura,c'e'un affumicatoio -dal cui comignolo esce del fumo.";
  texts.at(65) = "Ad ovest l'affumicatoio mentre a -nord e a sud prosegue il sentiero";
  texts.at(66) = "C'e'un pupazzo di neve con la cra-vatta rossa mentre il sentiero   -prosegue ad est.";
  texts.at(67) = "";
  texts.at(68) = "Il sentiero fila dritto verso est";
  texts.at(69) = "Di fianco al sentiero ci sono dei-pini e questi buffi pupazzi.";
  texts.at(70) = "Il sentiero imperterrito corre   -dritto dritto verso est.";
  texts.at(71) = "Qui oltre ai pini probabilmente  -crescono anche i pupazzi.";
  texts.at(72) = "Sono in una radura,il sentiero va-ad est e fa una curva verso nord.";
  texts.at(73) = "C'e'un elfo molto alto che si    -appoggia ad un bastone. ";
  texts.at(74) = "Vedo anche ";
  texts.at(75) = "Non posso prendere null'altro,ho -tutte le tasche piene di cose!";
  texts.at(76) = "Non c'e'niente che posso prendere";
  texts.at(77) = "Non ho niente con me che voglio  -lasciare qui in giro!";
  texts.at(78) = "Non posso lasciare questo oggetto-qui!";
  texts.at(79) = "Non ho niente con me che posso u-sare.E'meglio che mi procuri qual-cosa prima!";
  texts.at(80) = "Vedo un sacchetto pieno di dolciu-mi e caramelle";
  // Each object has a description and a name text in consecutive numbers, 80/81 up to 92/93, which
  // set_object stores as description and name.
  texts.at(81) = "Dolciumi";
  texts.at(82) = "Vedo un sbarra di ferro che posso-usare come piede di porco.";
  texts.at(83) = "Piede di Porco";
  texts.at(84) = "Vedo un ramo di pino bello grosso-ha strani segni alla base.";
  texts.at(85) = "Ramo";
  texts.at(86) = "Vedo la patente di Babbo Natale, -forse l'orso non voleva frequenta-re la scuola guida.";
  texts.at(87) = "Patente";
  texts.at(88) = "Vedo distese sul tavolo diverse  -aringhe affumicate, pronte per es-sere mangiate.";
  texts.at(89) = "Aringa";
  texts.at(90) = "Vedo delle fragoline di bosco bel-le fresche.Strano vederle qui,for-se Ruvio non e'mai stato al polo.";
  texts.at(91) = "Fragoline";
  texts.at(92) = "Vedo una grossa chiave di metallo-chissa cosa apre.";
  texts.at(93) = "Chiave";
  texts.at(94) = "Non posso usarlo qui!";
  texts.at(95) = "Ho lasciato l'oggetto";
  // Texts 96, 97, 98, 106 and 107 are the characters' talk texts, in the order of set_character's
  // calls; 99 is the elf's gift text.
  texts.at(96) = "Cosa fai ancora qui? Non dovevi an-dare a cercarmi la patente ?     -MUOVITI non indugiare oltre!";
  texts.at(97) = "Sigh,perche'mi disturbi? Non vedi -che sto facendo?Sono tanto triste-che nessun pesce abboccherebbe!  -E comunque la risposta e'42!";
  texts.at(98) = "Muoviti,che il Natale e'alle porte-Non perdere tempo inutilmente.   -Sei andato nel capanno?";
  texts.at(99) = "Ho saputo che stai lavorando per  -Babbo Natale,prendi questa chiave-dovrebbe servirti.";
  texts.at(100) = "La chiave entra nella toppa facil-mente e gira come se fosse appena-oliata. La porta si e' aperta!";
  texts.at(101) = "Lancio il pesce puzzolente verso -l'orso e... miii lo sta mangiando-leccandosi i baffi.Meglio andare -finche non si accorge di me.";
  texts.at(102) = "Infilo il piede di porco nelle as-si che chiudono l'ingresso e ..cr-ik..crak...si e'aperta con le buo-ne maniera!";
  texts.at(103) = "Parlo? Ma con chi devo parlare?  -Qui non c'e'nessuno!Meglio che ci-facciamo vedere da uno bravo.....-..ma bravo veramente!sigh!";
  texts.at(104) = "Vuoi salvare la partita?";
  texts.at(105) = "Vuoi caricare la partita?";
  texts.at(106) = "Hai provato a parlare con quello -con la cravatta? Fatica sprecata,-e'altezzoso,non parla con nessuno";
  texts.at(107) = "Non preoccuparti, qui al polo ci -sono piu'pupazzi di neve che orsi";
  texts.at(108) = "Errore";
  texts.at(109) = "Continua";
  texts.at(110) = "Errore nel salvare la partita.";
  texts.at(111) = "Controlla che ci sia spazio sulla scheda SD";
  texts.at(112) = "Errore nel caricare la partita.";
  texts.at(113) = "";
  texts.at(114) = "Mappa";
  // Entries 116 to 129 are not filled here; the loop below sets them to empty strings.
  texts.at(115) = "L'avventura e'talmente piccola   -che non c'e'bisogno di una mappa!";
  // clang-format on
  for (loop_i = 116; loop_i <= 129; loop_i = loop_i + 1) texts(loop_i) = "";
}

namespace {

// Sets every field of room r, so a reset leaves nothing behind from a loaded game. The picture is
// 10 + r, so room 5 shows picture 15, and spare is always 0. The parameters list the blocked text
// before the opened text, as the record does.
void set_room(int32_t r, Number open, Number key_object, Number blocked_text, Number opened_text,
              Number look_text, Number description, Number north, Number east, Number south,
              Number west) {
  RoomRecord& room = rooms.at(r);
  room.number = r;
  room.picture = 10 + r;
  room.open = open;
  room.key_object = key_object;
  room.blocked_text = blocked_text;
  room.opened_text = opened_text;
  room.look_text = look_text;
  room.description = description;
  room.spare = 0;
  room.exit_north = north;
  room.exit_east = east;
  room.exit_south = south;
  room.exit_west = west;
}

// The object's number is o + 1, so the seven objects are numbered 1 to 7 while their indices run
// from 0 to 6. Key and gift references elsewhere use the index, not the number.
void set_object(int32_t o, Number room, Number description, Number name, Number present) {
  ObjectRecord& object = objects.at(o);
  object.number = o + 1;
  object.room = room;
  object.description = description;
  object.name = name;
  object.present = present;
}

// Characters are numbered c + 1, like objects. The two spare fields are fixed at 0 and 1, and the
// save check accepts any value for them.
void set_character(int32_t c, Number room, Number gift_text, Number gift_object, Number talk_text) {
  CharacterRecord& character = characters.at(c);
  character.number = c + 1;
  character.room = room;
  character.gift_text = gift_text;
  character.spare_1 = 0;
  character.spare_2 = 1;
  character.gift_object = gift_object;
  character.talk_text = talk_text;
}

}  // namespace

// The barriers belong to the room behind them: the shed (0) opens with the key, the cave
// entrance (3) with the herring, the smokehouse (10) with the crowbar. That order of the
// objects' places makes the puzzles run key, crowbar, herring, licence.
void world_reset() {
  // Empty pockets: the count is 0 and each slot holds kEmptySlot, which is what save_image_valid
  // demands of every slot at or beyond the count.
  carried_count = 0;
  carried_1 = kEmptySlot;
  carried_2 = kEmptySlot;
  carried_3 = kEmptySlot;

  // clang-format off
  //           open key blocked opened look desc  N  E  S  W
  set_room(0,  0,   6,  46,     100,   37,  36,   0, 1, 0, 0);
  // Exits are one-way flags kept by each room. Room 1's west exit leads to room 0, and room 0's
  // own east flag leads back; each direction must be set on both sides for a two-way passage.
  set_room(1,  1,   0,  0,      0,     43,  42,   0, 0, 1, 1);
  set_room(2,  1,   0,  0,      0,     45,  44,   0, 1, 0, 0);
  // Room 3 is closed until object 4, the herring, is used; it is reached through room 7's north
  // exit. Room 2 can be entered only from here, so the licence in room 2 lies behind this barrier.
  set_room(3,  0,   4,  50,     101,   49,  47,   0, 0, 1, 1);
  set_room(4,  1,   0,  0,      0,     52,  51,   0, 1, 1, 0);
  // Room 5 is the crossroads. With rows four rooms wide, its exits lead to 1 (north), 6 (east), 9
  // (south) and 4 (west), and it is interior, so exits_on_grid accepts all four.
  set_room(5,  1,   0,  0,      0,     54,  53,   1, 1, 1, 1);
  set_room(6,  1,   0,  0,      0,     56,  55,   0, 1, 0, 1);
  set_room(7,  1,   0,  0,      0,     58,  57,   1, 0, 1, 1);
  // Room 8 is Santa's study, where character 0 stands and object 0 lies; its north and south exits
  // lead to rooms 4 and 12.
  set_room(8,  1,   0,  0,      0,     41,  40,   1, 0, 1, 0);
  set_room(9,  1,   0,  0,      0,     60,  59,   1, 0, 0, 0);
  // Room 10 is closed until object 1, the crowbar, is used. Its only exit is east to room 11,
  // whose west exit leads in.
  set_room(10, 0,   1,  63,     102,   62,  61,   0, 1, 0, 0);
  set_room(11, 1,   0,  0,      0,     65,  64,   1, 0, 1, 1);
  set_room(12, 1,   0,  0,      0,     66,  48,   1, 1, 0, 0);
  set_room(13, 1,   0,  0,      0,     69,  68,   0, 1, 0, 1);
  set_room(14, 1,   0,  0,      0,     71,  70,   0, 1, 0, 1);
  // Room 15 sits in the grid's corner, so only its north and west flags may be set. It holds the
  // elf and the key, which is not yet present.
  set_room(15, 1,   0,  0,      0,     73,  72,   1, 0, 0, 1);

  //            room desc name present
  set_object(0, 8,   80,  81,  1);  // Dolciumi
  // The room field is the starting place. An object taken later gets the carried place instead,
  // which the save check accepts beside the sixteen room numbers.
  set_object(1, 0,   82,  83,  1);  // Piede di Porco
  set_object(2, 13,  84,  85,  1);  // Ramo
  // The licence starts in room 2, behind the herring barrier of room 3, so it is the last puzzle's
  // prize.
  set_object(3, 2,   86,  87,  1);  // Patente
  set_object(4, 10,  88,  89,  1);  // Aringa
  set_object(5, 14,  90,  91,  1);  // Fragoline
  set_object(6, 15,  92,  93,  0);  // Chiave: exists once the elf hands it over

  //               room gift_text gift talk
  set_character(0, 8,   0,        0,   96);   // Santa Claus
  set_character(1, 1,   0,        0,   97);   // the fishing robot
  // The gift object 6 is the index of the key, and 99 is the text shown when it is handed over.
  // The other characters have 0 in both fields, which still passes the save checks as text 0 and
  // object 0.
  set_character(2, 15,  99,       6,   98);   // the elf, who has the key
  set_character(3, 13,  0,        0,   106);  // snowman
  set_character(4, 14,  0,        0,   107);  // snowman
  // clang-format on
}

namespace {

// Shape 1 buttons use f4 and f5 as width and height and leave the remaining coordinates at 0.
// Shape 2 buttons use (f4, f5), (x2, y2) and (x3, y3) as the three corners of an arrow, with x and
// y at its top left.
void set_button(int32_t b, Number x, Number y, Number shape, Number f4, Number f5, Number x2,
                Number y2, Number x3, Number y3) {
  ButtonRecord& button = buttons.at(b);
  button.x = x;
  button.y = y;
  button.shape = shape;
  button.width_or_x1 = f4;
  button.height_or_y1 = f5;
  button.x2 = x2;
  button.y2 = y2;
  button.x3 = x3;
  button.y3 = y3;
}

}  // namespace

// Three columns by five rows: row = b / 3, column = b mod 3. The arrows' corners are the
// outlines of the highlighted arrow pictures.
void buttons_reset() {
  // clang-format off
  set_button(0,  215, 5,   1, 26,  27, 0,   0,  0,   0);
  // Button 1 (row 0, column 1) is an arrow whose corners (264, 5), (281, 32) and (249, 32) point
  // upward.
  set_button(1,  249, 5,   2, 264, 5,  281, 32, 249, 32);
  set_button(2,  289, 5,   1, 26,  27, 0,   0,  0,   0);
  // Buttons 3, 5 and 7 are the other three arrows: left, right and downward, around button 4 in
  // the middle of row 1.
  set_button(3,  219, 33,  2, 246, 32, 246, 65, 218, 49);
  // The middle button is 26 by 26, while the four corner buttons of the top rows are 26 by 27.
  set_button(4,  252, 36,  1, 26,  26, 0,   0,  0,   0);
  set_button(5,  283, 33,  2, 283, 32, 311, 49, 283, 65);
  set_button(6,  215, 66,  1, 26,  27, 0,   0,  0,   0);
  set_button(7,  249, 65,  2, 248, 65, 281, 65, 265, 93);
  set_button(8,  289, 66,  1, 26,  27, 0,   0,  0,   0);
  // Rows 3 and 4 are square 32 by 32 buttons, 34 pixels apart across and down, so row 3 starts at
  // y 95 and row 4 at y 129.
  set_button(9,  215, 95,  1, 32,  32, 0,   0,  0,   0);
  set_button(10, 249, 95,  1, 32,  32, 0,   0,  0,   0);
  set_button(11, 283, 95,  1, 32,  32, 0,   0,  0,   0);
  set_button(12, 215, 129, 1, 32,  32, 0,   0,  0,   0);
  set_button(13, 249, 129, 1, 32,  32, 0,   0,  0,   0);
  set_button(14, 283, 129, 1, 32,  32, 0,   0,  0,   0);
  // clang-format on
}
