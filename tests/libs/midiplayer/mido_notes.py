# Prints the note events of a MIDI file as another reader sees them: one line per note-on or note-off
# with its time in milliseconds, the status, the key and the velocity.
import sys

import mido

elapsed = 0.0
for msg in mido.MidiFile(sys.argv[1]):
    elapsed += msg.time
    if msg.type in ("note_on", "note_off"):
        status = (0x90 if msg.type == "note_on" else 0x80) | msg.channel
        print("%.3f %d %d %d" % (elapsed * 1000.0, status, msg.note, msg.velocity))
