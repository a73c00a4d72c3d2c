/* Session records: what a caller hands to the analysis library to open a
 * session and to feed it blocks, and the clock and query records shared by
 * the harmonics and flicker sides. */
#ifndef HARLO_RECORDS_SESSION_H
#define HARLO_RECORDS_SESSION_H

#include "harlo_records_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The version of the program that wrote a file; opens every data file and
 * raw sample file. */
typedef struct harlo_version {
    int16_t major;
    int16_t minor;
    int16_t revision;
    int16_t format_word1; /* written as 1 */
    int16_t format_word2; /* written as 0 */
} harlo_version;
HARLO_ASSERT_SIZE(harlo_version, 10);

/* The version this system stamps into the files it writes. */
#define HARLO_PROGRAM_MAJOR 2
#define HARLO_PROGRAM_MINOR 40
#define HARLO_PROGRAM_REVISION 3
/* Files from this (major, minor) on carry the longer harmonics output record. */
#define HARLO_NEW_LAYOUT_MAJOR 2
#define HARLO_NEW_LAYOUT_MINOR 21

/* A clock time. */
typedef struct time_hms {
    int16_t hour;
    int16_t minute;
    int16_t second;
} time_hms;
HARLO_ASSERT_SIZE(time_hms, 6);

/* A trend query: one phase, a kind of series and an index within it. */
typedef struct index_group {
    int16_t phase; /* 0 to 2 */
    int16_t kind;  /* 4 one phase's current harmonic with its limits,
                      5 a measured value of the three phases,
                      6 a current harmonic of the three phases */
    int16_t index; /* kind 5: measured value 0 to 8; kinds 4, 6: display slot - 1 */
} index_group;
HARLO_ASSERT_SIZE(index_group, 6);

/* Class codes of harlo_ini. */
enum harlo_class_code {
    HARLO_CLASS_A = 1,
    HARLO_CLASS_B = 2,
    HARLO_CLASS_C = 3,
    HARLO_CLASS_D = 4,
    HARLO_CLASS_C_MEASURING_FIXED = 30,
    HARLO_CLASS_C_RATED = 31,
    HARLO_CLASS_D_MEASURING_FIXED = 40,
    HARLO_CLASS_D_RATED = 41,
    HARLO_CLASS_D_RATED_ALWAYS = 42,
    HARLO_CLASS_C_25W = 51,
    HARLO_CLASS_FLICKER = 100 /* 100 to 104: 100 plus the flicker test parameter choice */
};

/* The analysis settings and limits of one test (1276 bytes). Arrays of 52
 * limits are indexed by order (entry 1 holds a setting of the limit set);
 * arrays of 12 channel values by scan position 4p + c (c 0 voltage, 1 to 3
 * the low, middle and high current range). */
typedef struct harlo_ini {
    int16_t test_number;
    char source_text[80];
    int16_t class_code;        /* enum harlo_class_code */
    int16_t dimmer_test;
    int16_t save_code;         /* 3 data file, 4 raw samples only, other values no file */
    int16_t ph_correct;
    int16_t cycles_per_window;
    int16_t channels;          /* channels per scan of the sample blocks */
    int16_t load_type;         /* 0 single phase, 1 three-phase delta, 2 three phase */
    int16_t max_range[3];      /* A/D points */
    int16_t chan_offset[12];   /* A/D points */
    /* A/D points a code of the card's converter spans: 16 on the 12-bit
     * cards, whose codes arrive times 16, their top code as 32752; 1 on
     * the others. 0 (a file written before it was kept) reads as 1. */
    int16_t points_per_code;
    float chan_scale[12];      /* volts or amperes per A/D point */
    int16_t offset_flag;
    int16_t pad2;
    float voltage_limits[HARLO_LIMIT_ENTRIES];
    float steady_limits[HARLO_LIMIT_ENTRIES];
    float transitory_limits[HARLO_LIMIT_ENTRIES];
    float waveshape_table[HARLO_LIMIT_ENTRIES];
    float misc[HARLO_LIMIT_ENTRIES]; /* the parameter block of the limit set */
    float sample_rate;         /* samples per second per channel */
    float window_samples;      /* samples per channel per analysis window */
    float u_nominal;
    float f_nominal;           /* 50, 60 or 400 */
    float fixed_value1[3];
    float fixed_value2[3];
    int16_t windows_150s;
    int16_t windows_150s_10pct;
    int16_t test_date[3];      /* year, month, day */
    int16_t start_time[3];     /* hour, minute, second */
} harlo_ini;
HARLO_ASSERT_SIZE(harlo_ini, 1276);
HARLO_ASSERT_OFFSET(harlo_ini, class_code, 82);
HARLO_ASSERT_OFFSET(harlo_ini, chan_scale, 128);
HARLO_ASSERT_OFFSET(harlo_ini, offset_flag, 176);
HARLO_ASSERT_OFFSET(harlo_ini, voltage_limits, 180);
HARLO_ASSERT_OFFSET(harlo_ini, misc, 1012);
HARLO_ASSERT_OFFSET(harlo_ini, sample_rate, 1220);
HARLO_ASSERT_OFFSET(harlo_ini, windows_150s, 1260);

/* Entries of harlo_ini.misc that the library reads. */
enum harlo_misc_entry {
    HARLO_MISC_FAIL_WINDOW_CODE = 1,
    HARLO_MISC_SAVES_FIRST = 2,
    HARLO_MISC_SAVES_PERIODIC = 3,
    HARLO_MISC_SAVES_PER_FAILURE = 4,
    HARLO_MISC_VOLTAGE_DISTORTION_BAND = 5,
    HARLO_MISC_FREQUENCY_TOLERANCE = 6,
    HARLO_MISC_VOLTAGE_TOLERANCE = 7,
    HARLO_MISC_ENVELOPE_LIMIT = 8,
    HARLO_MISC_MIN_PEAK = 9,
    HARLO_MISC_MIN_HARMONIC_CURRENT = 10,
    HARLO_MISC_MIN_HARMONIC_PERCENT = 11,
    HARLO_MISC_SHOW_FUNDAMENTAL = 12,
    HARLO_MISC_SMOOTHING_WEIGHT = 13,
    HARLO_MISC_CLASS_D_MIN_POWER = 14,
    HARLO_MISC_CLASS_D_MAX_POWER = 15,
    HARLO_MISC_CLASS_D_MIN_POWER_RULE = 16,
    HARLO_MISC_PREFILTER_TIME = 17,
    HARLO_MISC_ROLL_OFF = 18,
    HARLO_MISC_VOLT_COMP = 19,
    HARLO_MISC_SECOND_HARMONIC_LEAK = 20,
    HARLO_MISC_FLICKER_WAVE_CODE = 21,
    HARLO_MISC_FLICKER_SAVES_FIRST = 22,
    HARLO_MISC_FLICKER_SAVES_PERIODIC = 23,
    HARLO_MISC_FLICKER_SAVES_PER_FAILURE = 24,
    HARLO_MISC_LIMIT_SCALE = 28,
    HARLO_MISC_THRESH_DC = 30,
    HARLO_MISC_MIN_CHANGE = 31,
    HARLO_MISC_FREQ_LIMIT = 33,
    HARLO_MISC_VOLT_TARGET_LIMIT = 34,
    HARLO_MISC_VOLT_DEV_LIMIT = 35,
    HARLO_MISC_PLT_LIMIT = 36,
    HARLO_MISC_PST_LIMIT = 37,
    HARLO_MISC_DC_LIMIT = 38,
    HARLO_MISC_DMAX_LIMIT = 39,
    HARLO_MISC_DT_LIMIT = 40,
    HARLO_MISC_SETTLE_BLOCKS = 43,
    HARLO_MISC_FLICKER_MIN_PEAK = 44,
    HARLO_MISC_FLICKER_NORM = 45
};

/* The names of the files of a session, zero-terminated (in memory only). */
typedef struct harlo_fn {
    const char* data_file; /* the test data file */
    const char* raw_file;  /* the raw sample file */
} harlo_fn;

/* The name of the raw sample file to read in place of the card (in memory
 * only); the caller keeps it alive until the simulation file is closed. */
typedef struct harlo_simu {
    const char* file_name;
} harlo_simu;

/* One acquisition block; also the first part of every stored record. */
typedef struct harlo_input {
    int32_t time_stamp; /* the caller's ms stamp; the library makes it relative to the first block */
    int32_t samples;    /* samples per channel in the block */
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t pad1;
} harlo_input;
HARLO_ASSERT_SIZE(harlo_input, 16);

#ifdef __cplusplus
}
#endif

#endif
