#!/usr/bin/env python3
"""Writes the headless scripts of the adventure's end-to-end tests and the bundled demo.

The scripts are plain text (see the headless script format); this generator only saves
counting stick presses by hand. Run it from anywhere: it writes next to itself.
  demo.txt               F100, stick and B, the whole game with screenshots (`make run`)
  playthrough_f100.txt   F100, stick and B, title to ending and back to the title
  playthrough_f200.txt   F200, stylus only, the same route
  save_then_leave.txt         F100: play to the smokehouse, save, leave to the title
  continue_and_finish.txt         F100: CONTINUA, save again, finish the game
"""
import os

HOLD = 3   # frames a button or the stylus stays down
GAP = 4    # frames after it comes up

# The fifteen game buttons: x, y of the 32 x 28 box every button answers to.
BUTTONS = [(215, 5), (249, 5), (289, 5), (219, 33), (252, 36), (283, 33), (215, 66), (249, 65),
           (289, 66), (215, 95), (249, 95), (283, 95), (215, 129), (249, 129), (283, 129)]
STORY, NORTH, EXIT, WEST, MAP, EAST, SAVE, SOUTH, LOAD, TAKE, USE, DROP, LOOK, TALK, HELP = range(15)
STEP = {'N': NORTH, 'E': EAST, 'S': SOUTH, 'W': WEST}


def moves(b):
    return {'LEFT': 14 if b - 1 < 0 else b - 1, 'RIGHT': 0 if b + 1 > 14 else b + 1,
            'UP': b + 12 if b < 3 else b - 3, 'DOWN': b - 12 if b > 11 else b + 3}


def route(a, b):
    """Shortest list of stick directions from button a to button b."""
    seen = {a: []}
    todo = [a]
    while todo:
        cur = todo.pop(0)
        if cur == b:
            return seen[cur]
        for name, nxt in moves(cur).items():
            if nxt not in seen:
                seen[nxt] = seen[cur] + [name]
                todo.append(nxt)
    raise ValueError(b)


def dialog_buttons(captions):
    """Left edges and the y of the button row of a dialog with one line of text."""
    total = sum(10 + 6 * len(c) for c in captions)
    left = (319 - (len(captions) - 1) * 5 - total) * 0.5
    out = []
    for c in captions:
        out.append(left)
        left += 10 + 6 * len(c) + 5
    return out


class Script:
    def __init__(self, stylus, title):
        self.stylus = stylus
        self.lines = ['# ' + title, '# Written by make_scripts.py; edit the generator, not this file.']
        self.selected = 0
        self.shots = 0

    def say(self, text):
        self.lines.append('# ' + text)

    def wait(self, n):
        self.lines.append('wait %d' % n)

    def press(self, name):
        self.lines += ['press ' + name, 'wait %d' % HOLD, 'release ' + name, 'wait %d' % GAP]

    def touch(self, x, y):
        self.lines += ['touch %d %d' % (x, y), 'wait %d' % HOLD, 'lift', 'wait %d' % GAP]

    def shot(self, name):
        self.wait(2)
        self.lines.append('shot %s' % name)

    # --- screens ---
    def title_to_menu(self):
        if self.stylus:
            self.touch(160, 120)
        else:
            self.press('B')

    def menu(self, choice):
        if self.stylus:
            self.touch([89, 158, 228][choice - 1], 146)
        else:
            for _ in range(choice - 1):
                self.press('RIGHT')
            self.press('B')
        self.selected = 0

    def dialog_choose(self, captions, index, lines=1):
        """Chooses button `index` of a dialog with these captions and `lines` lines of text."""
        if self.stylus:
            h = 10 * lines + 60
            top = (240 - h) * 0.5
            x = dialog_buttons(captions)[index] + 8
            self.touch(int(x), int(top + h - 25 + 9))
        else:
            for _ in range(index):
                self.press('RIGHT')
            self.press('B')

    def ok_page(self, lines):
        self.dialog_choose(['OK'], 0, lines)

    def button(self, b):
        if self.stylus:
            x, y = BUTTONS[b]
            self.touch(x + 16, y + 14)
        else:
            for d in route(self.selected, b):
                self.press(d)
            self.press('B')
        self.selected = b

    def walk(self, path):
        for step in path:
            self.button(STEP[step])

    def use(self, carried, slot):
        """Uses the object in carry slot `slot`; `carried` are the names carried now."""
        self.button(USE)
        self.dialog_choose(['esci'] + carried, slot)

    def confirm(self, b, yes=True):
        self.button(b)
        self.dialog_choose(['Si', 'No'], 0 if yes else 1)

    def write(self, name):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
        with open(path, 'w') as f:
            f.write('\n'.join(self.lines) + '\n')


def opening(s, shots):
    s.wait(60)
    if shots:
        s.shot('01_title.png')
    s.title_to_menu()
    s.wait(10)
    if shots:
        s.shot('02_menu.png')
    s.menu(1)
    s.wait(10)
    if shots:
        s.shot('03_story.png')
    s.ok_page(17)
    s.wait(10)
    if shots:
        s.shot('04_study.png')


def first_half(s, shots):
    """Room 8 to the opened smokehouse with the crowbar used up; ends in room 11."""
    s.say('to the elf: study, courtyard, pines, snowmen, clearing')
    s.walk('SEEE')
    s.button(TALK)
    if shots:
        s.shot('05_elf_talks.png')
    s.button(TAKE)
    s.say('to the pond and open the shed with the key')
    s.walk('NNWWN')
    if shots:
        s.button(USE)
        s.shot('06_object_window.png')
        s.dialog_choose(['esci', 'Chiave'], 1)
    else:
        s.use(['Chiave'], 1)
    s.walk('W')
    s.button(TAKE)
    if shots:
        s.shot('07_shed.png')
    s.say('to the smokehouse and open it with the crowbar')
    s.walk('ESEES')
    s.use(['Piede di Porco'], 1)
    s.walk('W')
    s.button(TAKE)
    s.walk('E')


def second_half(s, shots):
    """From room 11 with the herring to the ending and back to the title."""
    s.say('feed the bear, fetch the licence')
    s.walk('N')
    s.use(['Aringa'], 1)
    if shots:
        s.shot('09_bear_eats.png')
    s.walk('NW')
    s.button(TAKE)
    if shots:
        s.button(LOOK)
        s.shot('10_den.png')
    s.say('back to Santa')
    s.walk('ESWWWS')
    s.use(['Patente'], 1)
    s.wait(30)
    s.shot('11_ending.png' if shots else 'ending.png')
    s.title_to_menu()
    s.wait(30)
    s.shot('12_title_again.png' if shots else 'title_after_ending.png')


def playthrough(stylus, name, title, shots=False):
    s = Script(stylus, title)
    opening(s, shots)
    first_half(s, shots)
    if shots:
        s.say('a dialog: the exit question, answered No')
        s.button(EXIT)
        s.shot('08_exit_dialog.png')
        s.dialog_choose(['Si', 'No'], 1)
        s.button(HELP)
        s.shot('08_help.png')
        s.ok_page(16)
    second_half(s, shots)
    s.wait(10)
    s.write(name)


def save_scripts():
    s = Script(False, 'Save in the middle of the game, then leave to the title')
    opening(s, False)
    first_half(s, False)
    s.confirm(SAVE)
    s.wait(5)
    s.shot('saved_room.png')
    s.confirm(EXIT)
    s.wait(20)
    s.shot('title_after_exit.png')
    s.wait(10)
    s.write('save_then_leave.txt')

    s = Script(False, 'CONTINUA the saved game, save again unchanged, finish the game')
    s.wait(60)
    s.title_to_menu()
    s.menu(2)
    s.wait(10)
    s.shot('loaded_room.png')
    s.confirm(SAVE)
    s.wait(5)
    second_half(s, False)
    s.wait(10)
    s.write('continue_and_finish.txt')


if __name__ == '__main__':
    playthrough(False, 'demo.txt', 'The whole adventure on the F100 (stick and B), with screenshots', True)
    playthrough(False, 'playthrough_f100.txt', 'The whole adventure on the F100 with the stick and B')
    playthrough(True, 'playthrough_f200.txt', 'The whole adventure on the F200 with the stylus only')
    save_scripts()
