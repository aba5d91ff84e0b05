/* A qemu TCG plugin that counts the guest instructions a program executes.
 *
 *   qemu-arm -plugin ./insn_count.so,out=FILE[,wait=NAME][,device=NAME...][,profile=FILE] ./program
 *
 * At exit it writes "instructions N" to FILE (to qemu's log without out=). Each translated
 * block adds its instruction count every time it runs. A block left early by a fault is
 * counted whole, and conditional instructions whose condition fails count as executed, as they
 * take a cycle on the processor too.
 *
 * wait=NAME also writes "waiting W": the part of N spent in the functions whose symbol holds
 * NAME and in what they call. A frame's busy-wait reads the clock over and over; on the
 * emulated board each reading moves a virtual clock by a fixed step, so the wait costs the
 * same number of readings whatever the frame did, and it has to be told apart from the work.
 * A block of NAME starts a wait; blocks of the compiler's helpers (symbols starting with "__":
 * soft float, 64-bit division) and of the board's clock keep it; any other block ends it.
 *
 * device=NAME (up to eight) also writes "device D": the part of N outside the wait spent in
 * the functions whose symbol holds one of the NAMEs and in the helpers and libraries they call.
 * On the desktop the board's hardware (the blitter, the display, the buttons) and the front-end
 * that feeds it are code; on the console they are chips, and they cost its processor only the
 * register writes that start them. A block of a NAME starts the device part (a wait stays a
 * wait), helpers and blocks without a symbol keep it, any other block ends it.
 *
 * profile=FILE also writes, for every symbol, the instructions of the blocks that start in it
 * (the symbol's own work, not what it calls), most first: where a frame's instructions go.
 * The wait and the device part are one line each, "[wait]" and "[device]"; the symbols have
 * only the work. Lines "N >SYMBOL" give, for the symbols that call them, the instructions of
 * the compiler's helpers and library code they called (soft float is most of it on ARM).
 * qemu names only the symbols of the program's own image; a block in a shared library is
 * written as "?FILE+0xOFFSET" (the library file and the block's offset in it, found from where
 * the host has the file mapped), for the caller to name from the library's dynamic symbols.
 *
 * Debian's qemu-user accepts -plugin but ships no plugin header, so the few declarations of
 * the plugin interface (version 1, as qemu 7.2 has it) that this file uses are written here. */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;

typedef struct {
  const char* target_name;
  struct {
    int min;
    int cur;
  } version;
  bool system_emulation;
  union {
    struct {
      int smp_vcpus;
      int max_vcpus;
    } system;
  };
} qemu_info_t;

enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
struct qemu_plugin_insn;

typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op,
                                              void* ptr, uint64_t imm);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void* userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, size_t idx);
const char* qemu_plugin_insn_symbol(const struct qemu_plugin_insn* insn);
void* qemu_plugin_insn_haddr(const struct qemu_plugin_insn* insn);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
void qemu_plugin_outs(const char* string);

#define PLUGIN_EXPORT __attribute__((visibility("default")))

PLUGIN_EXPORT int qemu_plugin_version = 1;

static uint64_t executed, waiting, device;
static char out_path[4096];
static char wait_name[256];
static char device_names[8][256];
static int device_name_count;
static char profile_path[4096];

enum mode { MODE_WORK, MODE_WAIT, MODE_DEVICE };
static enum mode mode;

/* One record per translated block when profiling; blocks translated again get another. */
struct block_record {
  const char* symbol;
  uintptr_t host_address; /* of the first instruction, for a block without a symbol */
  uint64_t size;
  uint64_t runs;        /* in the work */
  uint64_t helper_work; /* instructions of helpers and library code this block's symbol called */
  int kind;
  struct block_record* next;
};
static struct block_record* records;

/* What a block does to the mode, packed with its size into the callback's pointer. */
enum { BLOCK_OTHER = 0, BLOCK_WAIT = 1, BLOCK_KEEPS = 2, BLOCK_DEVICE = 3 };

static int classify(const char* symbol) {
  if (symbol == NULL) return BLOCK_KEEPS; /* no symbol: a stub between library calls */
  if (wait_name[0] != 0 && strstr(symbol, wait_name) != NULL) return BLOCK_WAIT;
  if (strncmp(symbol, "__", 2) == 0) return BLOCK_KEEPS;
  for (int i = 0; i < device_name_count; ++i)
    if (strstr(symbol, device_names[i]) != NULL) return BLOCK_DEVICE;
  if (strstr(symbol, "time_of_day") != NULL || strstr(symbol, "EmulatedBoard4tick") != NULL ||
      strstr(symbol, "2hw5boardEv") != NULL)
    return BLOCK_KEEPS;
  return BLOCK_OTHER;
}

/* Moves the mode for a block of this kind; true when its instructions are work. */
static bool count_block(int kind, uint64_t n) {
  if (kind == BLOCK_WAIT) mode = MODE_WAIT;
  if (kind == BLOCK_DEVICE && mode != MODE_WAIT) mode = MODE_DEVICE;
  if (kind == BLOCK_OTHER) mode = MODE_WORK;
  executed += n;
  if (mode == MODE_WAIT) waiting += n;
  if (mode == MODE_DEVICE) device += n;
  return mode == MODE_WORK;
}

static void on_block(unsigned int vcpu, void* packed) {
  (void)vcpu;
  const uintptr_t word = (uintptr_t)packed;
  count_block((int)(word & 3), word >> 2);
}

/* The last block that was not a helper's: whoever called the helper running now. */
static struct block_record* caller;

static void on_profiled_block(unsigned int vcpu, void* userdata) {
  (void)vcpu;
  struct block_record* r = userdata;
  if (!count_block(r->kind, r->size)) return;
  r->runs++;
  if (r->kind == BLOCK_KEEPS) {
    if (caller != NULL) caller->helper_work += r->size;
  } else {
    caller = r;
  }
}

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  const size_t n = qemu_plugin_tb_n_insns(tb);
  if (profile_path[0] != 0) {
    struct block_record* r = calloc(1, sizeof *r);
    if (r == NULL) return;
    struct qemu_plugin_insn* first = qemu_plugin_tb_get_insn(tb, 0);
    r->symbol = qemu_plugin_insn_symbol(first);
    if (r->symbol == NULL) r->host_address = (uintptr_t)qemu_plugin_insn_haddr(first);
    r->size = n;
    r->kind = classify(r->symbol);
    r->next = records;
    records = r;
    qemu_plugin_register_vcpu_tb_exec_cb(tb, on_profiled_block, QEMU_PLUGIN_CB_NO_REGS, r);
    return;
  }
  if (wait_name[0] == 0 && device_name_count == 0) {
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed, n);
    return;
  }
  const int kind = classify(qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(tb, 0)));
  qemu_plugin_register_vcpu_tb_exec_cb(tb, on_block, QEMU_PLUGIN_CB_NO_REGS,
                                       (void*)(((uintptr_t)n << 2) | (uintptr_t)kind));
}

struct symbol_total {
  const char* symbol;
  uint64_t instructions;
};

static int most_first(const void* a, const void* b) {
  const uint64_t x = ((const struct symbol_total*)a)->instructions;
  const uint64_t y = ((const struct symbol_total*)b)->instructions;
  return x < y ? 1 : x > y ? -1 : 0;
}

/* The host's file mappings, read once when the profile is written. */
struct mapping {
  uintptr_t start, end, offset;
  char* path;
};
static struct mapping* mappings;
static size_t mapping_count;

static void read_mappings(void) {
  FILE* maps = fopen("/proc/self/maps", "r");
  if (maps == NULL) return;
  char line[4352];
  size_t room = 0;
  while (fgets(line, sizeof line, maps)) {
    unsigned long long start, end, offset;
    int path_at = 0;
    if (sscanf(line, "%llx-%llx %*s %llx %*s %*s %n", &start, &end, &offset, &path_at) != 3 ||
        path_at == 0 || line[path_at] != '/')
      continue;
    if (mapping_count == room) {
      room = room ? 2 * room : 64;
      struct mapping* grown = realloc(mappings, room * sizeof *mappings);
      if (grown == NULL) break;
      mappings = grown;
    }
    line[strcspn(line, "\n")] = 0;
    mappings[mapping_count++] = (struct mapping){(uintptr_t)start, (uintptr_t)end,
                                                 (uintptr_t)offset, strdup(line + path_at)};
  }
  fclose(maps);
}

/* Names a block outside the program's image by the file the host maps at its address. */
static const char* library_place(uintptr_t address) {
  for (size_t i = 0; i < mapping_count; ++i) {
    const struct mapping* m = &mappings[i];
    if (address < m->start || address >= m->end || m->path == NULL) continue;
    char* name = malloc(strlen(m->path) + 24);
    if (name == NULL) return "?";
    sprintf(name, "?%s+0x%llx", m->path, (unsigned long long)(address - m->start + m->offset));
    return name;
  }
  return "?";
}

static void write_profile(void) {
  size_t count = 0;
  for (struct block_record* r = records; r; r = r->next) count++;
  struct symbol_total* totals = calloc(2 * count + 2, sizeof *totals);
  FILE* f = fopen(profile_path, "w");
  if (totals == NULL || f == NULL) {
    fprintf(stderr, "insn_count: cannot write the profile %s\n", profile_path);
    free(totals);
    if (f) fclose(f);
    return;
  }
  read_mappings();
  size_t used = 0;
  if (wait_name[0] != 0) {
    totals[used].symbol = "[wait]";
    totals[used++].instructions = waiting;
  }
  if (device_name_count != 0) {
    totals[used].symbol = "[device]";
    totals[used++].instructions = device;
  }
  for (struct block_record* r = records; r; r = r->next) {
    if (r->runs == 0) continue;
    const char* name = r->symbol ? r->symbol : library_place(r->host_address);
    size_t i = 0;
    while (i < used && strcmp(totals[i].symbol, name) != 0) i++;
    if (i == used) totals[used++].symbol = name;
    totals[i].instructions += r->size * r->runs;
  }
  for (struct block_record* r = records; r; r = r->next) {
    if (r->helper_work == 0 || r->symbol == NULL) continue;
    char* name = malloc(strlen(r->symbol) + 2);
    if (name == NULL) continue;
    sprintf(name, ">%s", r->symbol);
    size_t i = 0;
    while (i < used && strcmp(totals[i].symbol, name) != 0) i++;
    if (i == used) {
      totals[used++].symbol = name;
    } else {
      free(name);
    }
    totals[i].instructions += r->helper_work;
  }
  qsort(totals, used, sizeof *totals, most_first);
  for (size_t i = 0; i < used; ++i) {
    if (totals[i].instructions != 0)
      fprintf(f, "%llu %s\n", (unsigned long long)totals[i].instructions, totals[i].symbol);
  }
  fclose(f);
  free(totals);
}

static void report(qemu_plugin_id_t id, void* userdata) {
  (void)id;
  (void)userdata;
  if (profile_path[0] != 0) write_profile();
  char line[128];
  int used = snprintf(line, sizeof line, "instructions %llu\n", (unsigned long long)executed);
  if (wait_name[0] != 0)
    used +=
        snprintf(line + used, sizeof line - used, "waiting %llu\n", (unsigned long long)waiting);
  if (device_name_count != 0)
    snprintf(line + used, sizeof line - used, "device %llu\n", (unsigned long long)device);
  FILE* f = out_path[0] ? fopen(out_path, "w") : NULL;
  if (f) {
    fputs(line, f);
    fclose(f);
  } else {
    qemu_plugin_outs(line);
  }
}

PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                      char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "out=", 4) == 0) {
      snprintf(out_path, sizeof out_path, "%s", argv[i] + 4);
    } else if (strncmp(argv[i], "wait=", 5) == 0 && argv[i][5] != 0) {
      snprintf(wait_name, sizeof wait_name, "%s", argv[i] + 5);
    } else if (strncmp(argv[i], "device=", 7) == 0 && argv[i][7] != 0 && device_name_count < 8) {
      snprintf(device_names[device_name_count++], sizeof device_names[0], "%s", argv[i] + 7);
    } else if (strncmp(argv[i], "profile=", 8) == 0 && argv[i][8] != 0) {
      snprintf(profile_path, sizeof profile_path, "%s", argv[i] + 8);
    } else {
      fprintf(
          stderr,
          "insn_count: unknown argument '%s' (out=FILE, wait=NAME, device=NAME, profile=FILE)\n",
          argv[i]);
      return -1;
    }
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
  qemu_plugin_register_atexit_cb(id, report, NULL);
  return 0;
}
