import { describe, expect, it } from 'vitest';

import { expectRecordList } from './answerShape';

describe('expectRecordList', () => {
  it.each([[[]], [[{ id: 1 }, { id: 2 }]]])('passes a list of records: %j', (answer) => {
    expect(expectRecordList(answer, 'серии')).toBe(answer);
  });

  it.each([
    ['a record', { error: 'x' }],
    ['null', null],
    ['a text', '[]'],
    ['a list of numbers', [1, 2]],
    ['a list with null', [{ id: 1 }, null]],
    ['a list of lists', [[{ id: 1 }]]],
  ])('takes %s for a failed request', (_, answer) => {
    expect(() => expectRecordList(answer, 'серии')).toThrow(
      'Ответ сервиса не похож на список (серии)',
    );
  });
});
