/* The test setup record in its packed form: 1344 bytes, handed to the
 * analysis library and stored as the second header record of every data file
 * and raw sample file. Member names are those the setup code uses. */
#ifndef HARLO_RECORDS_SETUP_H
#define HARLO_RECORDS_SETUP_H

#include "harlo_records_base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The operator's texts of a test, its margin and duration. */
typedef struct user_input {
    char EUT[80];
    char testby[80];
    char comment[160];
    char customer[80];
    int16_t margin;  /* test margin in percent */
    int16_t pad1;
    float duration;  /* test duration in minutes */
} user_input;
HARLO_ASSERT_SIZE(user_input, 408);
HARLO_ASSERT_OFFSET(user_input, margin, 400);
HARLO_ASSERT_OFFSET(user_input, duration, 404);

/* One impedance pair of the calibration record. */
typedef struct imp_pair {
    float R; /* milliohm */
    float L; /* microhenry */
} imp_pair;
HARLO_ASSERT_SIZE(imp_pair, 8);

/* A copy of the current calibration record. */
typedef struct cal_record {
    int16_t calibration_num;
    int16_t pad1;
    int32_t Pc_card;           /* serial number of the A/D card */
    char Date[8];
    char Time[11];
    char pad2;
    float Chan_scale[16];
    float Chan_offset[16];     /* A/D points */
    float Chan_coef[16];
    float Max_range[3];        /* maximum current of the low, middle and high range */
    int32_t BaseFreq;          /* true base clock of the card in Hz */
    int16_t System_code;       /* impedance set-up index 0 to 4 */
    int16_t pad3;
    imp_pair Imp_pair[8];
    int16_t ExternalCT;
    char Varrow_serial[20];
    char Source_serial[20];
    char Cal_by[30];
    char Update_by[30];
    char Update_date[8];
    char Update_time[11];
    char pad4[3];
} cal_record;
HARLO_ASSERT_SIZE(cal_record, 428);
HARLO_ASSERT_OFFSET(cal_record, Chan_scale, 28);
HARLO_ASSERT_OFFSET(cal_record, BaseFreq, 232);
HARLO_ASSERT_OFFSET(cal_record, Imp_pair, 240);
HARLO_ASSERT_OFFSET(cal_record, Varrow_serial, 306);

/* Test categories (setup_struct.test_cat). */
enum harlo_test_category {
    HARLO_TEST_STEADY_HARMONICS = 0,
    HARLO_TEST_HARMONICS = 1,
    HARLO_TEST_FLICKER = 2
};

/* The record variant word (setup_struct.sys_variant). */
#define HARLO_SYS_VARIANT_NORMAL 1000
#define HARLO_SYS_VARIANT_COMPENSATION 100

typedef struct setup_struct {
    int16_t test_cat;          /* enum harlo_test_category */
    int16_t test_class;        /* 0 Class A, 1 B, 2 C, 3 D */
    int16_t C_Fixed;
    int16_t D_Fixed;
    int16_t cycle_per_buff;    /* 0 "16 cycles", 1 per IEC 61000-4-7, 2 "Other" */
    int16_t other_cycle;
    int16_t InterH;
    int16_t CD_Fixed;
    int16_t Test_Params;       /* flicker test parameters 0 to 4 */
    int16_t freq;              /* 0 50 Hz, 1 60 Hz, 2 400 Hz */
    int16_t voltage;           /* 0 120 V, 1 230 V, 2 other_voltage */
    int16_t pad1;
    float other_voltage;
    int16_t Limit_Type;        /* 0 European, 1 Japanese, 2 American, 3 customized */
    int16_t load_type;         /* 0 single phase, 1 three-phase delta, 2 three phase */
    user_input test_input;
    /* Run options of the additional setup dialog. */
    int16_t Wait_Time;
    int16_t Interface_method;
    int16_t FrontCntrl;
    int16_t save_code;         /* 0 nothing ... 3 results, 4 raw data only */
    int16_t limit_table;       /* 0 standard_limits, 1 new_limits, 2 customer_limits */
    int16_t Fix_option;
    int16_t cur_chan;          /* 0 all three ranges, 1 low, 2 middle, 3 high range only */
    int16_t ph_correct;
    int16_t fixed_dura;
    int16_t pad2;
    float filter_time;         /* seconds */
    user_input default_input;
    int16_t limits[4];         /* Voltage_limit, Steady_state_limit, Transitory_limit, Waveshape_limit */
    cal_record cal;
    int16_t sys_variant;       /* HARLO_SYS_VARIANT_NORMAL or _COMPENSATION */
    int16_t pad3;
    float rated_value;
    int16_t JPNLT2535W;
    int16_t air_cond;
    int16_t interharm_on;
    int16_t window_cycles;     /* analysis code: 10, 12, 16, 20 or the operator's count */
    int16_t volt_comp;
    int16_t pad4;
    float comp_r;
    float comp_l;
    float dt_time;             /* ms */
    float distort_pct;
} setup_struct;
HARLO_ASSERT_SIZE(setup_struct, 1344);
HARLO_ASSERT_OFFSET(setup_struct, other_voltage, 24);
HARLO_ASSERT_OFFSET(setup_struct, test_input, 32);
HARLO_ASSERT_OFFSET(setup_struct, Wait_Time, 440);
HARLO_ASSERT_OFFSET(setup_struct, filter_time, 460);
HARLO_ASSERT_OFFSET(setup_struct, default_input, 464);
HARLO_ASSERT_OFFSET(setup_struct, limits, 872);
HARLO_ASSERT_OFFSET(setup_struct, cal, 880);
HARLO_ASSERT_OFFSET(setup_struct, sys_variant, 1308);
HARLO_ASSERT_OFFSET(setup_struct, rated_value, 1312);
HARLO_ASSERT_OFFSET(setup_struct, comp_r, 1328);

#ifdef __cplusplus
}
#endif

#endif
